#pragma once

#include <QCoroTask>
#include <QLabel>

namespace hozonix {

// One line that tells what the last restore replaced and still keeps ("リストア前のデータ"), with
// when it was kept and its size; hidden when nothing is kept.
class KeptDataLine : public QLabel
{
    Q_OBJECT
public:
    explicit KeptDataLine(QWidget *parent = nullptr);

    // Looks again (on the data thread); returns whether a kept set exists.
    QCoro::Task<bool> refresh();
};

} // namespace hozonix
