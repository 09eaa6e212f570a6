/*
 * Builds the main screen and keeps its list of documents up to date. One stacked area shows the
 * busy bar, an error, the grid or the welcome pane, and _getMainData() moves between them as it
 * reads through DataRunner. Buttons and grid start their work through UserAction; pages opened
 * through openPage() and openEditPage() pass through afterReturning(), which marks the list stale
 * and reads it again. After each wait a QPointer tells whether the view still exists. Two timers
 * put the first reading and the background services after construction.
 */
#include "app_main_view.h"

#include "application/intake/intake_folder.h"
#include "application/intake/mail_checking.h"
#include "application/intake/pending_documents.h"
#include "application/services/file_data/file_data_service.h"
#include "application/services/history/document_history_service.h"
#include "application/services/reading/document_reading_queue.h"
#include "domain/providers/document_types_list.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/full_page.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/ui_kit/user_presence.h"
#include "presentation/view/file_add_area/file_add_area_view.h"
#include "presentation/view/file_edit_area/document_editor.h"
#include "presentation/view/group/group_management_view.h"
#include "presentation/view/settings_area/intake_folder_row.h"
#include "presentation/view/settings_area/mail_intake_row.h"
#include "presentation/widgets/action_button.h"
#include "presentation/widgets/page_header.h"
#include "presentation/widgets/result_grid.h"
#include "reading_progress_line.h"
#include "welcome_pane.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"
#include "utilities/startup_probe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {
// The values are the indices of the pages in m_listArea, so the insertWidget calls below must add
// them in this order, without gaps.
enum ListPage { busyPage, messagePage, gridPage, welcomePage };
constexpr int readingDelayMs = 3000;
} // namespace

AppMainView::AppMainView(QWidget *parent)
    : QWidget(parent)
    , m_listArea(new QStackedWidget(this))
    , m_message(new QLabel(this))
    , m_grid(new ResultGrid(this))
{
    setObjectName(u"appMainView"_s);
    auto *busy = new QProgressBar(this);
    busy->setObjectName(u"busyIndicator"_s);
    // An empty range makes the bar show endless movement, as the length of the reading is not
    // known.
    busy->setRange(0, 0);
    scaled::setMaximumWidth(busy, 240);
    auto *busyPane = new QWidget(this);
    (new QVBoxLayout(busyPane))->addWidget(busy, 0, Qt::AlignCenter);
    m_message->setObjectName(u"listError"_s);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_listArea->insertWidget(busyPage, busyPane);
    m_listArea->insertWidget(messagePage, m_message);
    m_listArea->insertWidget(gridPage, m_grid);
    // A store without documents says what to do first, until the first one is stored.
    auto *welcome = new WelcomePane(this);
    // Its buttons grow with the window: asked for room while hidden behind the list, they would
    // hold the window at the width of a larger scale.
    welcome->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_listArea->insertWidget(welcomePage, welcome);
    connect(welcome, &WelcomePane::registerRequested, this, [this] {
        // The page is created inside the action, so each press gets a new one.
        UserAction::start(this, u"AppMainView.welcomeRegister"_s, [this] { return openPage(new FileAddAreaView); });
    });
    connect(welcome, &WelcomePane::intakeFolderRequested, this, [this] {
        UserAction::start(this, u"AppMainView.welcomeIntakeFolder"_s, [this] { return setIntakeFolder(); });
    });
    connect(welcome, &WelcomePane::mailIntakeRequested, this, [this] {
        // Opened without afterReturning(), so closing this page does not read the list again.
        UserAction::start(this, u"AppMainView.welcomeMail"_s, [this] { return FullPage::open(this, new MailIntakePage); });
    });
    // The grid hands over the id of the document, which is all openEditPage() needs to find it.
    connect(m_grid, &ResultGrid::openRequested, this, [this](qint64 id) {
        qCDebug(lcUi).noquote() << u"AppMainView._appMainDataGridView value "_s % QString::number(id);
        UserAction::start(this, u"AppMainView.openEditPage"_s, [this, id] { return openEditPage(id); });
    });

    auto *groups = new ActionButton(u"グループ管理"_s, UserAction::starter(this, u"AppMainView.groupManagement"_s, [this] {
        return openPage(new GroupManagementView);
    }), 200, 50, this);
    groups->setObjectName(u"groupManagementButton"_s);
    auto *add = new ActionButton(u"ファイル登録"_s, UserAction::starter(this, u"AppMainView.fileAdd"_s, [this] {
        return openPage(new FileAddAreaView);
    }), 200, 50, this);
    add->setObjectName(u"fileAddButton"_s);
    auto *waiting = new ActionButton(QString(), UserAction::starter(this, u"AppMainView.pendingDocuments"_s, [this] {
        return openPage(new FileAddAreaView);
    }), 200, 50, this);
    waiting->setObjectName(u"pendingDocumentsButton"_s);
    // Sets label and visibility together: 3 waiting documents give "取り込み待ち 3件", and at 0 the
    // button disappears.
    const auto countWaiting = [waiting] {
        const int count = PendingDocuments::instance().pendingCount();
        waiting->setText(u"取り込み待ち "_s % QString::number(count) % u"件"_s);
        waiting->setVisible(count > 0);
    };
    // The button is the context of the connection, so the lambda, which holds a bare pointer to
    // it, is dropped together with the button.
    connect(&PendingDocuments::instance(), &PendingDocuments::countChanged, waiting, countWaiting);
    // The signal tells of changes only, so the count at the start has to be fetched once by hand.
    countWaiting();
    auto *buttons = new QHBoxLayout;
    scaled::setContentsMargins(buttons, 0, 15, 20, 15);
    scaled::setSpacing(buttons, 10);
    buttons->addWidget(new ReadingProgressLine(this));
    // Keeps the progress line at the left edge and pushes the buttons to the right.
    buttons->addStretch();
    buttons->addWidget(waiting);
    buttons->addWidget(groups);
    buttons->addWidget(add);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    auto *layout = new QVBoxLayout(this);
    scaled::setContentsMargins(layout, 0, 8, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PageHeader(IconShape::home, u" メイン"_s, this));
    auto *listMargins = new QVBoxLayout;
    scaled::setContentsMargins(listMargins, 20, 10, 20, 10);
    listMargins->addWidget(m_listArea);
    // The stretch of 1 gives the list all the height that header and buttons leave over.
    layout->addLayout(listMargins, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);

    // Set up after the first frame, without waiting: the newest list first.
    QTimer::singleShot(0, this, [this] {
        // Both actions run unlocked, so the user can already press buttons while the list is read
        // and the history is checked. They are separate actions, so a failure of one does not stop
        // the other.
        UserAction::startUnlocked(this, u"AppMainView._getMainData"_s, [this] { return _getMainData(); });
        UserAction::startUnlocked(this, u"AppMainView.warnOfHistoryGaps"_s, [this] { return warnOfHistoryGaps(); });
    });
    // Documents without their text yet are read in the background once the start is over, so
    // that the OCR engine is not loaded while the first screen comes up.
    QTimer::singleShot(readingDelayMs, this, [] {
        // The view is the context of this timer: if it is destroyed before the delay is over, none
        // of these services is started from here.
        DocumentReadingQueue &queue = DocumentReadingQueue::instance();
        queue.start();
        IntakeFolder::instance().start();
        IntakeFolder::mailInbox().start();
        MailChecking::instance().start();
        // While the user is away for a minute, the reading takes the second core too.
        static const UserPresence *presence = [&queue] {
            auto *watching = new UserPresence(std::chrono::minutes(1), QCoreApplication::instance());
            // The flag goes straight through: true when the user leaves allows the second reader,
            // false on the return withdraws it.
            connect(watching, &UserPresence::awayChanged, &queue, &DocumentReadingQueue::setSecondReaderAllowed);
            return watching;
        }();
        Q_UNUSED(presence);
    });
}

// What is missing from the change history is said at every start, until someone looks into it;
// the program goes on as usual.
QCoro::Task<void> AppMainView::warnOfHistoryGaps()
{
    // The view can be destroyed during the check; self is then null and the message is skipped.
    QPointer<AppMainView> self(this);
    try {
        auto checking = DataRunner::run([] { return DocumentHistoryService().checkStructure(); });
        const HistoryCheck history = co_await std::move(checking);
        if (self && !history.intact())
            Dialogs::showSnackBar(self, u"変更履歴に欠落があります。詳しくは「履歴の検証」"_s);
    } catch (const std::exception &error) {
        // A check that fails is only logged. It is not part of anything the user asked for, so no
        // alert interrupts the start.
        qCWarning(lcUi).noquote() << u"AppMainView.warnOfHistoryGaps error -> ["_s % errorText(error) % u"]"_s;
    }
}

// Shows the list held in memory if there is one and no reload is due; otherwise reads it again. An
// empty list is never taken as held, so it is read on every call.
QCoro::Task<void> AppMainView::_getMainData()
{
    qCDebug(lcUi).noquote() << u"AppMainView._getMainData _isRefresh -> "_s % (_isRefresh ? u"true"_s : u"false"_s);
    if (!m_loaded.isEmpty() && !_isRefresh) {
        showList();
        co_return;
    }
    QPointer<AppMainView> self(this);
    m_listArea->setCurrentIndex(busyPage);
    try {
        // The lambda touches no member of the view. It returns rows and flag as a pair, and the
        // members are set only after the wait, once self has been tested.
        auto reading = DataRunner::run([] {
            FileDataService service;
            std::optional<QList<MainViewResultDomain>> rows = service.getMainViewResult(documentTypesListProvider());
            // Only an empty list asks whether the store is empty too (its documents may all be in the trash).
            const bool empty = (!rows || rows->isEmpty()) && !service.hasDocuments();
            // A missing result counts as an empty list. If the rows are empty but the store has
            // documents, the flag is false and the empty grid appears, not the welcome.
            return std::pair(rows.value_or(QList<MainViewResultDomain>()), empty);
        });
        auto [rows, emptyStore] = co_await std::move(reading);
        if (!self)
            co_return;
        startup_probe::mark("newest list read");
        m_loaded = std::move(rows);
        m_emptyStore = emptyStore;
        // Cleared only after a successful reading: after a failure the reload stays due, and the
        // next call tries again.
        _isRefresh = false;
        showList();
    } catch (const std::exception &error) {
        // The reading can also fail after the view has gone, so the test is needed on this path
        // too.
        if (!self)
            co_return;
        m_message->setText(errorText(error));
        m_listArea->setCurrentIndex(messagePage);
    }
}

void AppMainView::showList()
{
    m_grid->setDataSource(new MainViewDataSource(m_loaded, mainViewDataGridConfigList()));
    // The welcome depends on the store, not on the rows.
    m_listArea->setCurrentIndex(m_emptyStore ? welcomePage : gridPage);
    startup_probe::contentShown();
}

// Does not pass through afterReturning(): the list stays as it is, and a failure goes on to
// UserAction.
QCoro::Task<void> AppMainView::setIntakeFolder()
{
    auto choosing = chooseIntakeFolder(this);
    co_await std::move(choosing);
}

QCoro::Task<void> AppMainView::openEditPage(qint64 electricFileId)
{
    auto editing = editDocument(this, electricFileId);
    auto returned = afterReturning(std::move(editing));
    co_await std::move(returned);
}

// The page's task goes to afterReturning() unawaited, so that an exception stored in it comes out
// inside the try block there.
QCoro::Task<void> AppMainView::openPage(FullPage *page)
{
    auto opened = FullPage::open(this, page);
    auto returned = afterReturning(std::move(opened));
    co_await std::move(returned);
}

// Every page opened from here returns to a list read anew.
QCoro::Task<void> AppMainView::afterReturning(QCoro::Task<void> page)
{
    QPointer<AppMainView> self(this);
    try {
        co_await std::move(page);
    } catch (const std::exception &error) {
        // The failure ends here and the list is still read below. Anything not derived from
        // std::exception passes on to UserAction and skips the reading.
        Dialogs::alertDialog(errorText(error), self, u"エラー"_s);
    }
    if (!self)
        co_return;
    // Must be set before the call, or _getMainData() would show the rows it already holds, without
    // the changes made on the page.
    _isRefresh = true;
    auto reading = _getMainData();
    co_await std::move(reading);
}

} // namespace hozonix
