#pragma once

#include "presentation/forms/search_form.h"
#include "side_navigation.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace hozonix {

class WindowManager;

// What the window keeps for its pages while they come and go: the search conditions, shown again
// when the user returns to the search page.
struct WindowForms
{
    SearchForm search;
};

struct NavigationPage
{
    NavigationItem item;
    std::function<QWidget *(WindowForms &forms)> create;
};

// The side navigation with the selected page beside it. Only the selected page exists: a
// page that is left is closed, and choosing it again sets it up anew from the window's forms.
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
    WindowForms m_forms;
    QList<NavigationPage> m_pages;
    SideNavigation *m_navigation;
    QVBoxLayout *m_pageArea;
    QPointer<QWidget> m_currentPage;
    int m_selectedIndex = -1;
    bool m_askingToClose = false;
};

} // namespace hozonix
