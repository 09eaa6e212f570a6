#pragma once

#include <QWidget>

class QLabel;
class QListView;
class QPushButton;

namespace hozonix {

// The documents waiting to be registered, beside the registration form: "取り込み待ち 12件", how
// far their reading has come, what keeps the intake folder from being read, and each document with
// its state and what was read from it. Choosing one (click or arrow keys) asks the screen to show it.
class PendingListPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PendingListPanel(QWidget *parent = nullptr);

    // Shows the document as the chosen one, without asking again.
    void select(const QString &path);

Q_SIGNALS:
    void chosen(const QString &path);
    void excludeRequested(const QString &path);

private:
    void refresh();

    QLabel *m_count;
    QLabel *m_progress;
    QLabel *m_problem;
    QListView *m_list;
    QPushButton *m_exclude;
    bool m_selecting = false;
};

} // namespace hozonix
