/*
 * Joins the side navigation to a page area that holds one page at a time, and asks before the
 * window closes. An index from the navigation goes to select(), which deletes the old page and
 * creates the new one from its factory, handing it the forms that live in this view and so outlast
 * the pages. A close request from the window manager goes to onWindowClose(), which ends the
 * program only after a yes.
 */
#include "main_view.h"

#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/view/app_main/app_main_view.h"
#include "presentation/view/backup_area/backup_area_view.h"
#include "presentation/view/backup_restore_area/backup_restore_area_view.h"
#include "presentation/view/information_area/company_view.h"
#include "presentation/view/search_area/new_search_view.h"
#include "presentation/view/settings_area/settings_view.h"
#include "window_manager.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

// The position in this list is the page's index in the navigation as well as in select(), and the
// first entry is the page shown at startup. The factories give no parent, as the page area's
// layout adopts the page.
QList<NavigationPage> MainView::pages()
{
    return {
        {{IconShape::home, u"メイン"_s}, [](WindowForms &) { return new AppMainView; }},
        {{IconShape::search, u"検索"_s}, [](WindowForms &forms) { return new NewSearchView(forms.search); }},
        {{IconShape::backup, u"バックアップ"_s}, [](WindowForms &) { return new BackupAreaView; }},
        {{IconShape::restore, u"リストア"_s}, [](WindowForms &) { return new BackupRestoreAreaView; }},
        {{IconShape::settings, u"設定"_s}, [](WindowForms &) { return new SettingsView; }},
        {{IconShape::info, u"インフォメーション"_s}, [](WindowForms &) { return new CompanyView; }},
    };
}

MainView::MainView(WindowManager *windowManager, QList<NavigationPage> pages, QWidget *parent)
    : QWidget(parent)
    , m_windowManager(windowManager)
    , m_pages(std::move(pages))
{
    setObjectName(u"mainView"_s);
    QList<NavigationItem> items;
    for (const NavigationPage &page : std::as_const(m_pages))
        items.append(page.item);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_navigation = new SideNavigation(items, this);
    layout->addWidget(m_navigation);
    auto *pageArea = new QWidget(this);
    pageArea->setObjectName(u"pageArea"_s);
    pageArea->setAttribute(Qt::WA_StyledBackground);
    pageArea->setStyleSheet(u"#pageArea { background: white; }"_s);
    m_pageArea = new QVBoxLayout(pageArea);
    m_pageArea->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pageArea, 1);

    connect(m_navigation, &SideNavigation::currentChanged, this,
            [this](int index) { UserAction::run(this, u"MainView.select"_s, [&] { select(index); }); });
    // onWindowClose() does nothing unless this is set.
    m_windowManager->setPreventClose(true);
    connect(m_windowManager, &WindowManager::closeRequested, this,
            UserAction::starter(this, u"MainView.onWindowClose"_s, [this] { return onWindowClose(); }));
    // m_selectedIndex starts at -1, so 0 passes as a new choice; with an empty list nothing is
    // shown.
    select(0);
}

void MainView::select(int index)
{
    if (index < 0 || index >= m_pages.size() || index == m_selectedIndex)
        return;
    // Set before the navigation is told, so a currentChanged that comes back with the same index
    // ends at the check above.
    m_selectedIndex = index;
    m_navigation->setCurrentIndex(index);
    // Deleted at once, before its successor exists, so two pages never share the area.
    if (m_currentPage)
        delete m_currentPage.data();
    m_currentPage = m_pages[index].create(m_forms);
    m_pageArea->addWidget(m_currentPage);
}

QCoro::Task<void> MainView::onWindowClose()
{
    // A further close request while the question is open is dropped, so questions do not pile up.
    if (!m_windowManager->isPreventClose() || m_askingToClose)
        co_return;
    m_askingToClose = true;
    QPointer<MainView> self(this);
    auto question = Dialogs::yesNoDialog(u"hozonixを終了してもよいですか？"_s, this, u"アプリ終了"_s);
    const std::optional<bool> answer = co_await std::move(question);
    if (!self)
        co_return;
    // Cleared whatever the answer, so after a no or a dismissed question the next close request
    // asks again.
    m_askingToClose = false;
    if (answer == true)
        m_windowManager->destroy();
}

} // namespace hozonix
