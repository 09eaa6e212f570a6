/*
 * Checks that the screens stay consistent while an action is running: failures are reported, pages
 * are locked during storing, and keyboard focus stays where it belongs. The tests press buttons
 * and keys on real pages, and DataThreadGate stalls the data thread so that the state in the
 * middle of an action can be examined. Letting the gate go allows the action to finish, after
 * which messages and database counts show the outcome. The fixture keeps the data root, the source
 * files and the window for each test, and tears them down in an order that lets background work
 * end first.
 */
#include "presentation/ui_kit/full_page.h"
#include "presentation/ui_kit/transfer_progress_dialog.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/ui_kit/user_presence.h"
#include "presentation/view/app_main/app_main_view.h"
#include "presentation/view/file_add_area/file_add_area_view.h"
#include "presentation/view/file_edit_area/file_edit_area_view.h"
#include "presentation/view/group/group_dialogs.h"
#include "presentation/widgets/file_drop_area.h"
#include "presentation/widgets/action_button.h"
#include "presentation/widgets/text_box.h"
#include "presentation/widgets/result_grid.h"
#include "support/registration_form.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"
#include "utilities/data_runner.h"

#include <QCoroTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QSemaphore>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Holds the data thread until released, so a test can act while an action waits for it.
class DataThreadGate
{
public:
    // The semaphore starts with no permits, so the job blocks the data thread at acquire() and
    // work queued after it has to wait.
    DataThreadGate()
        : m_blocker(DataRunner::run([this] { m_gate.acquire(); }))
    {
    }
    ~DataThreadGate() { release(); }
    // May be called more than once. The flag makes a later call, including the one from the
    // destructor, do nothing, so just one permit is handed out.
    void release()
    {
        if (!std::exchange(m_released, true))
            m_gate.release();
    }

private:
    // Must be declared before m_blocker: members are built in this order, and the job started by
    // m_blocker uses the semaphore at once.
    QSemaphore m_gate;
    bool m_released = false;
    QCoro::Task<void> m_blocker;
};

bool isInside(QWidget *scope, QWidget *widget)
{
    // With no focus widget the answer is false. The scope itself is compared separately, because
    // isAncestorOf does not count a widget as its own ancestor.
    return widget && (widget == scope || scope->isAncestorOf(widget));
}

} // namespace

class TestUserActions : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> sources;
    std::optional<QMainWindow> window;

    // The window takes ownership of the screen, and a window left from an earlier call is
    // destroyed first. The same pointer is returned, so callers can cast it back to the type they
    // passed.
    QWidget *showScreen(QWidget *screen)
    {
        window.emplace();
        window->setCentralWidget(screen);
        window->resize(1280, 900);
        window->show();
        return screen;
    }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        sources.emplace();
        // Drops failures recorded by an earlier test, so that each test counts only its own.
        UserAction::takeFailures();
    }
    void cleanup()
    {
        // The order matters: the screens go first so they start nothing new, then the data thread
        // runs dry, and only then is the data root that its work uses removed.
        window.reset();
        DataRunner::waitForDone();
        root.reset();
    }

    void aFailingActionIsShownAndGivesItsScreenBack_data()
    {
        QTest::addColumn<bool>("waits");
        QTest::newRow("fails at once") << false;
        QTest::newRow("fails after a wait") << true;
    }
    void aFailingActionIsShownAndGivesItsScreenBack()
    {
        QFETCH(bool, waits);
        QWidget *screen = showScreen(new QWidget);
        auto *button = new ActionButton(u"実行"_s, [&] {
            // This throw leaves the click handler directly, without UserAction::start, yet it must
            // end in the same message as a failure inside a coroutine.
            if (!waits)
                throw std::runtime_error("処理に失敗しました。");
            // The coroutine lambda captures nothing, so it does not depend on the lambda object
            // still existing when it resumes after the timer.
            UserAction::start(screen, u"TestAction"_s, []() -> QCoro::Task<void> {
                QTimer timer;
                timer.start(10);
                co_await timer;
                throw std::runtime_error("処理に失敗しました。");
            });
        }, 100, 40, screen);
        QTest::mouseClick(button, Qt::LeftButton);
        // A waiting action must have disabled its screen by the time the click returns. The
        // failure that follows has to enable it again.
        if (waits)
            QVERIFY(!screen->isEnabled());
        QTRY_COMPARE(shownMessages(&*window), QStringList {u"エラー: 処理に失敗しました。"_s});
        QVERIFY(screen->isEnabled());
        QCOMPARE(UserAction::takeFailures().size(), 1);
        QVERIFY(answerDialog(&*window, u"OK"_s));
    }

    void theProgressDialogStaysUntilTheWorkEnds()
    {
        QWidget *screen = showScreen(new QWidget);
        TransferProgressDialog progress(u"リストア"_s, screen);
        progress.show();
        // Neither Escape nor close() may hide the dialog, since the work it reports on would go on
        // unseen.
        QTest::keyClick(&progress, Qt::Key_Escape);
        QVERIFY(progress.isVisible());
        progress.close();
        QVERIFY(progress.isVisible());
    }

    // Away after the quiet time, back at the next key, click or wheel on any window.
    void theUserIsAwayAfterAQuietTimeAndBackAtTheNextInput()
    {
        QWidget *screen = showScreen(new QWidget);
        UserPresence presence(std::chrono::milliseconds(300));
        QSignalSpy changes(&presence, &UserPresence::awayChanged);
        QTRY_VERIFY(presence.isAway());
        QTest::keyClick(screen, Qt::Key_A);
        QVERIFY(!presence.isAway());
        QTRY_VERIFY(presence.isAway());
        QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!presence.isAway());
        // The wheel turns 150 ms after the click and the check comes 200 ms later. That is 350 ms
        // after the click, beyond the 300 ms limit, but only 200 ms after the wheel.
        QTest::qWait(150);
        QWheelEvent wheel(QPointF(5, 5), screen->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(screen, &wheel);
        QTest::qWait(200);
        QVERIFY(!presence.isAway()); // the wheel started the quiet time again
        QTRY_VERIFY(presence.isAway());
        // The five changes are away, back by key, away, back by click, away. The wheel adds none,
        // because the user was already present.
        QCOMPARE(changes.size(), 5);
    }

    // The page opened over the list takes the keyboard; the list below gets it back afterwards.
    void aPageOverTheListOwnsTheKeyboard_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::newRow("registration") << u"ファイル登録"_s;
        QTest::newRow("groups") << u"グループ管理"_s;
        QTest::newRow("edit") << QString();
    }
    void aPageOverTheListOwnsTheKeyboard()
    {
        QFETCH(QString, opener);
        registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {SampleTab()});
        auto *list = static_cast<AppMainView *>(showScreen(new AppMainView));
        // The grid may have no model until the list has been read, so a missing model counts as
        // zero rows.
        QTRY_COMPARE(list->grid()->model() ? list->grid()->model()->rowCount() : 0, 1);
        if (opener.isEmpty()) {
            ResultGrid *grid = list->grid();
            const QRect row = grid->visualRect(grid->model()->index(0, 4));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row.center());
        } else {
            // Opening by keyboard puts the focus on the button first, which is what lets the end
            // of the test check that the focus returns there.
            buttonWithText(list, opener)->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        }
        FullPage *page = nullptr;
        // The assignment inside the condition is repeated at each poll, so page holds the found
        // widget once the wait succeeds.
        QTRY_VERIFY((page = window->findChild<FullPage *>()) != nullptr);
        QTRY_VERIFY(page->isEnabled()); // the edit page reads its document first

        QVERIFY(!list->isEnabled());
        QVERIFY(isInside(page, QApplication::focusWidget()));
        // Every third key goes back and the other two go forward, a net step of one per three
        // keys. The focus thus crosses the page in both directions, and the 40 keys would reveal a
        // way out into the list.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), i % 3 ? Qt::Key_Tab : Qt::Key_Backtab);
            QVERIFY2(isInside(page, QApplication::focusWidget()), qPrintable(QString::number(i)));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!window->findChild<FullPage *>());
        QTRY_VERIFY(list->isEnabled()); // once the list has been read again
        // The edit page was opened from a grid row, so there is no button to compare with in that
        // case.
        if (!opener.isEmpty())
            QCOMPARE(QApplication::focusWidget(), buttonWithText(list, opener));
        QVERIFY(UserAction::takeFailures().isEmpty());
    }

    // Nothing on the page can be pressed while the registration waits for the data thread, so a
    // "キャンセル" cannot come between the copy and the stored record.
    void theRegistrationPageIsLockedWhileItStores()
    {
        showScreen(new QWidget);
        auto *page = new FileAddAreaView;
        FullPage::open(window->centralWidget(), page);
        fillRegistration(page, writeSourceFile(sources->path(), u"a.pdf"_s));

        // Held in an optional so that reset() releases the thread at a chosen moment. The gate
        // must exist before the click, or the action could finish before the checks.
        std::optional<DataThreadGate> gate(std::in_place);
        QTest::mouseClick(buttonWithText(page, u"ファイルと情報の登録"_s), Qt::LeftButton);
        // Checked without a wait: the page has to be locked before the click returns, leaving no
        // moment in which a cancel could get through.
        QVERIFY(!buttonWithText(page, u"キャンセル"_s)->isEnabled());
        QTest::keyClick(page, Qt::Key_Escape);
        QTest::mouseClick(buttonWithText(page, u"キャンセル"_s), Qt::LeftButton);
        QVERIFY(window->findChild<FileAddAreaView *>());
        gate.reset();

        // The question can appear only after the data thread is free again, so it is answered
        // after the gate has gone.
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_COMPARE(shownMessages(&*window), QStringList {u"登録完了: ファイルとデータの登録が完了しました。"_s});
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 1);
    }

    // "差し替えキャンセル" cannot pull the replacement away while its file is being stored.
    void theEditPageIsLockedWhileItStoresAReplacement()
    {
        const qint64 id = registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {SampleTab()});
        showScreen(new QWidget);
        auto *page = new FileEditAreaView(id);
        FullPage::open(window->centralWidget(), page);
        // The page being enabled is not enough; the replace button must be ready too before it can
        // be clicked.
        QTRY_VERIFY(page->isEnabled() && buttonWithText(page, u"ファイルの差し替え"_s)->isEnabled());
        QTest::mouseClick(buttonWithText(page, u"ファイルの差し替え"_s), Qt::LeftButton);
        dropFiles(page->findChild<FileDropArea *>(), {writeSourceFile(sources->path(), u"b.pdf"_s)});
        QTest::mouseClick(buttonWithText(page, u"データの更新"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));

        // Here the question comes before the storing, so the gate is set only once the dialog is
        // open and holds up just what follows the answer.
        std::optional<DataThreadGate> gate(std::in_place);
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QVERIFY(!buttonWithText(page, u"差し替えキャンセル"_s)->isEnabled());
        QTest::mouseClick(buttonWithText(page, u"差し替えキャンセル"_s), Qt::LeftButton);
        QTest::keyClick(page, Qt::Key_Escape);
        QVERIFY(page->isReplacing());
        gate.reset();

        QTRY_COMPARE(shownMessages(&*window), QStringList {u"更新: データの更新が完了しました。"_s});
        // The replacement is stored beside the original, so a.pdf and b.pdf make two rows.
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM physical_files"_s), 2);
    }

    void theGroupDialogCannotBeCancelledWhileItStores()
    {
        showScreen(new QWidget);
        // The task starts running at once and pauses for input, so the dialog can be found right
        // after the call. It is kept in a variable to tell when the whole exchange has ended.
        auto asking = GroupRegistDialog::regist(window->centralWidget());
        GroupNameDialog *dialog = window->findChild<GroupNameDialog *>();
        QVERIFY(dialog);
        typeText(dialog->nameBox(), u"取引先A"_s);
        std::optional<DataThreadGate> gate(std::in_place);
        QTest::mouseClick(buttonWithText(dialog, u"登録"_s), Qt::LeftButton);
        QVERIFY(!buttonWithText(dialog, u"キャンセル"_s)->isEnabled());
        // Escape goes to the name box, where the user would be typing, and must not end the dialog
        // either. The single stored group below shows that the registration went through.
        QTest::keyClick(dialog->nameBox(), Qt::Key_Escape);
        gate.reset();
        QTRY_VERIFY(asking.isReady());
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM groups"_s), 1);
    }
};

QTEST_MAIN(TestUserActions)
#include "tst_user_actions.moc"
