#pragma once

#include <QObject>

namespace hozonix {

// How far the one-time work on data that an older installation left has got (the search index
// and the change history's first entries are made for every stored record when the database is
// first opened by this version). Reported from the data thread; the splash shows it.
class PreparationProgress : public QObject
{
    Q_OBJECT
public:
    static PreparationProgress &instance();

    // Safe from any thread: the signal reaches receivers in their own threads.
    void report(qint64 done, qint64 total);

Q_SIGNALS:
    void progressed(qint64 done, qint64 total);

private:
    PreparationProgress() = default;
};

} // namespace hozonix
