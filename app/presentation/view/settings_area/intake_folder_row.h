#pragma once

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QPushButton;

namespace hozonix {

// Asks for the folder a scanner or a mail program saves into and watches it from then on; says
// what went wrong, or that it was set. True when a folder was set.
QCoro::Task<bool> chooseIntakeFolder(QWidget *parent);

// "取り込みフォルダ" on the settings page: the folder, chosen or released, and what keeps it from
// being read.
class IntakeFolderRow : public QWidget
{
    Q_OBJECT
public:
    explicit IntakeFolderRow(QWidget *parent = nullptr);

private:
    QCoro::Task<void> choose();
    void refresh();

    QLabel *m_folder;
    QLabel *m_problem;
    QPushButton *m_release;
};

} // namespace hozonix
