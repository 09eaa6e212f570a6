#pragma once

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QPushButton;

namespace hozonix {

// "取り込みフォルダ" on the information screen: the folder a scanner or a mail program saves into,
// chosen or released, and what keeps it from being read.
class IntakeFolderRow : public QWidget
{
    Q_OBJECT
public:
    explicit IntakeFolderRow(QWidget *parent = nullptr);

private:
    QCoro::Task<void> choose();
    void release();
    void apply(const QString &folder);
    void refresh();

    QLabel *m_folder;
    QLabel *m_problem;
    QPushButton *m_release;
};

} // namespace hozonix
