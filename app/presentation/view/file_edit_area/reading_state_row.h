#pragma once

#include <QCoroTask>
#include <QWidget>

class QLabel;

namespace hozonix {

// What reading the document's current file gave ("本文：読み取り済み", "本文：読み取りできません（理由）",
// or still to be read), with "再読み取り", which reads it again before the other documents.
class ReadingStateRow : public QWidget
{
    Q_OBJECT
public:
    explicit ReadingStateRow(qint64 electricFileId, QWidget *parent = nullptr);

    QCoro::Task<void> refresh();

private:
    QCoro::Task<void> readAgain();

    qint64 m_electricFileId;
    QLabel *m_state;
};

} // namespace hozonix
