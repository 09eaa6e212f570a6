#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace hozonix {

// The small line of the main view while documents are being read in the background:
// "文書を読み取り中 123／4,567" and a button that pauses and resumes the reading.
class ReadingProgressLine : public QWidget
{
    Q_OBJECT
public:
    explicit ReadingProgressLine(QWidget *parent = nullptr);

private:
    void refresh();

    QLabel *m_text;
    QPushButton *m_pause;
};

} // namespace hozonix
