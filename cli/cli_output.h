#pragma once

#include "utilities/transfer_progress.h"

#include <QString>

namespace hozonix::cli {

// The user's language for the program's own lines: Japanese when the locale is Japanese,
// English otherwise.
bool japanese();
inline QString say(const QString &inJapanese, const QString &inEnglish)
{
    return japanese() ? inJapanese : inEnglish;
}

// One message line on standard error.
void tell(const QString &line);

// A progress line on standard error, rewritten in place, when it is a terminal; nothing when
// the output goes to a file or a journal. Ends its line when it goes.
class ProgressLine
{
public:
    explicit ProgressLine(QString label);
    ~ProgressLine();
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    ProgressCallback callback();

private:
    void show(const TransferProgress &progress);

    QString m_label;
    bool m_terminal;
    bool m_shown = false;
    qint64 m_lastShownMs = 0;
};

} // namespace hozonix::cli
