#pragma once

#include "side_navigation.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace hozonix {

class WindowManager;

struct NavigationPage
{
    NavigationItem item;
    std::function<QWidget *()> create;
};

// The side navigation with the selected page beside it. Only the selected page exists: a
// page that is left is closed, and choosing it again sets it up anew.
class MainView : public QWidget
{
    Q_OBJECT
public:
    static QList<NavigationPage> pages();

    MainView(WindowManager *windowManager, QList<NavigationPage> pages, QWidget *parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    QWidget *currentPage() const { return m_currentPage; }
    void select(int index);

    QCoro::Task<void> onWindowClose();

private:
    WindowManager *m_windowManager;
    QList<NavigationPage> m_pages;
    SideNavigation *m_navigation;
    QVBoxLayout *m_pageArea;
    QPointer<QWidget> m_currentPage;
    int m_selectedIndex = -1;
    bool m_askingToClose = false;
};

} // namespace hozonix
