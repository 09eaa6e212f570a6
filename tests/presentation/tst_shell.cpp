/*
 * Drives the application's shell through simulated clicks and window calls, then checks what the
 * user would see: dialogs, snack bars, the page shown, the splash and the main view that follows
 * it. Some tests build a MainView directly, while others let AppRoot start and wait for the splash
 * to give way. The start tests prepare the stored data first, because what appears depends on what
 * the start finds there. Each test runs between init and cleanup, which create and remove the data
 * root the databases live under. Much of the shell changes through the event loop, so results are
 * often polled rather than read at once.
 */
#include "host_window.h"
#include "infrastructure/database/connection_registry.h"
#include "infrastructure/database/version_database_provider.h"
#include "presentation/ui_kit/dialog_overlay.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/snack_bar.h"
#include "presentation/view/shell/main_view.h"
#include "presentation/view/shell/app_root.h"
#include "presentation/view/shell/window_manager.h"
#include "presentation/view/splash/splash_screen.h"
#include "presentation/widgets/page_header.h"
#include "presentation/widgets/text_box.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"

#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Whether a shared library of that name is loaded into this process.
bool libraryLoaded(const QString &name)
{
    // Linux lists the files mapped into the process here. Where it cannot be opened the answer is
    // false, the same as for a library that is not loaded.
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && QString::fromUtf8(maps.readAll()).contains(name);
}

// The current page must contain a PageHeader, because the lookup result is dereferenced directly.
QString pageHeading(MainView *view)
{
    return view->currentPage()->findChild<PageHeader *>()->title().trimmed();
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT
    std::optional<test::TestDataRoot> root;

private Q_SLOTS:
    // Qt Test calls init and cleanup around every test function and every data row, so no row sees
    // records that another one stored.
    void init() { root.emplace(); }
    void cleanup() { root.reset(); }

    // A row without a button label stands for a click on the overlay itself, which must count as a
    // refusal just like "いいえ".
    void closingAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("yes") << u"はい"_s << true;
        QTest::newRow("no") << u"いいえ"_s << false;
        QTest::newRow("click outside") << QString() << false;
    }

    void closingAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        QMainWindow window;
        auto *manager = new WindowManager(&window);
        window.setCentralWidget(new MainView(manager, MainView::pages()));
        window.resize(1280, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The close request must leave the window standing and put a question over it; only the
        // answer decides whether the window goes.
        window.close();
        QVERIFY(window.isVisible());
        DialogOverlay *overlay = openDialog(&window);
        QVERIFY(overlay);
        QCOMPARE(dialogText(overlay, u"dialogTitle"_s), u"アプリ終了"_s);
        QCOMPARE(dialogText(overlay, u"dialogMessage"_s), u"hozonixを終了してもよいですか？"_s);

        window.close(); // a second request while the question stands asks nothing more
        QCOMPARE(window.findChildren<DialogOverlay *>().size(), 1);

        // The point (5, 5) is in the overlay's top left corner, away from the dialog box, so the
        // click lands on the overlay and not on a button.
        if (answer.isEmpty())
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::mouseClick(buttonWithText(overlay, answer), Qt::LeftButton);

        // Only the dialog's disappearance is waited for. The window's state is compared straight
        // after, so an accepted close must have taken effect by the time the dialog is gone.
        QTRY_VERIFY(!openDialog(&window));
        QCOMPARE(window.isVisible(), !closes);
    }

    void snackBarClosesAtOnceOnItsAction()
    {
        QMainWindow window;
        window.setCentralWidget(new QWidget);
        window.resize(1280, 900);
        window.show();
        // Two messages are shown back to back to prove that they do not pile up: one bar must
        // remain, and its text must be that of the later call.
        Dialogs::showSnackBar(window.centralWidget(), u"供給元を入力してください。"_s);
        Dialogs::showSnackBar(window.centralWidget(), u"金額を入力してください。"_s);
        QTRY_COMPARE(window.findChildren<SnackBar *>().size(), 1);
        auto *bar = window.findChild<SnackBar *>();
        QCOMPARE(bar->findChild<QLabel *>(u"snackBarMessage"_s)->text(), u"金額を入力してください。"_s);
        // The bar sits at the bottom edge: with a window height of 900, its lower edge has to be
        // below 800.
        QVERIFY(bar->geometry().bottom() > window.height() - 100);

        QTest::mouseClick(buttonWithText(bar, u"閉じる"_s), Qt::LeftButton);
        QTRY_VERIFY(window.findChildren<SnackBar *>().isEmpty());
    }

    // The program's window as the host makes it: a second start brings it forward, and says why
    // when it was minimised.
    void aSecondStartShowsTheWindowAndSaysWhyWhenItWasMinimised()
    {
        HostWindow window(u"fumidex"_s, QPoint(10, 10), QSize(1280, 900));
        (new AppRoot(&window))->start();
        // The splash is shown before the main view, so the wait is longer than the five seconds
        // QTRY_VERIFY allows by default.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainView *>(window.centralWidget()), 6000);
        window.bringForward();
        // Bringing forward a window that was not minimised must stay silent; the message belongs
        // to the minimised case below.
        QVERIFY(window.findChildren<SnackBar *>().isEmpty());

        window.showMinimized();
        QVERIFY(window.isMinimized());
        window.bringForward();
        QVERIFY(!window.isMinimized());
        QTRY_COMPARE(window.findChildren<SnackBar *>().size(), 1);
        QCOMPARE(window.findChild<SnackBar *>()->findChild<QLabel *>(u"snackBarMessage"_s)->text(),
                 u"Hozonix はすでに起動しています。"_s);
    }

    void navigationShowsOnlyTheSelectedPage()
    {
        QMainWindow window;
        auto *view = new MainView(new WindowManager(&window), MainView::pages());
        window.setCentralWidget(view);
        window.show();
        QCOMPARE(pageHeading(view), u"メイン"_s);
        // A QPointer turns null when its widget is destroyed, so the check after the click proves
        // that the old page was deleted and not merely hidden. There is no wait, so it must be
        // gone once the click returns.
        QPointer<QWidget> firstPage = view->currentPage();

        QTest::mouseClick(view->findChild<QToolButton *>(u"navigation_1"_s), Qt::LeftButton);
        QCOMPARE(view->selectedIndex(), 1);
        QCOMPARE(pageHeading(view), u"検索"_s);
        QVERIFY(!firstPage);
        // The search conditions are the window's: a new search page shows them again.
        QPointer<QWidget> searchPage = view->currentPage();
        typeText(searchPage->findChild<TextBox *>(u"contentText"_s)->entry(), u"保守"_s);

        QTest::mouseClick(view->findChild<QToolButton *>(u"navigation_0"_s), Qt::LeftButton);
        QCOMPARE(pageHeading(view), u"メイン"_s);
        QVERIFY(!searchPage);
        QTest::mouseClick(view->findChild<QToolButton *>(u"navigation_1"_s), Qt::LeftButton);
        QCOMPARE(view->currentPage()->findChild<TextBox *>(u"contentText"_s)->text(), u"保守"_s);
        QTest::mouseClick(view->findChild<QToolButton *>(u"navigation_0"_s), Qt::LeftButton);

        auto *navigation = view->findChild<SideNavigation *>();
        QCOMPARE(navigation->width(), SideNavigation::expandedWidth);
        QTest::mouseClick(view->findChild<QToolButton *>(u"navigationToggle"_s), Qt::LeftButton);
        // The width is polled because it need not have reached its final value when the click
        // returns.
        QTRY_COMPARE(navigation->width(), SideNavigation::collapsedWidth);
        QTest::mouseClick(view->findChild<QToolButton *>(u"navigationToggle"_s), Qt::LeftButton);
        QTRY_COMPARE(navigation->width(), SideNavigation::expandedWidth);
    }

    void firstStartRecordsTheVersionAndShowsTheMainView()
    {
        QMainWindow window;
        (new AppRoot(&window))->start();
        // Title, size limits and splash are checked without any wait, so start() has to set them
        // before it returns.
        QCOMPARE(window.windowTitle(), u"Hozonix"_s);
        QCOMPARE(window.size(), QSize(1280, 900));
        QCOMPARE(window.minimumSize(), QSize(1280, 900));
        QCOMPARE(window.maximumSize(), QSize(1800, 1200));
        QVERIFY(qobject_cast<SplashScreen *>(window.centralWidget()));

        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainView *>(window.centralWidget()), 6000);
        QVERIFY(!openDialog(&window));
        QVERIFY(!libraryLoaded(u"libQt6Pdf"_s)); // loaded when a PDF is first shown, not at the start
        HozonixVersionDatabaseProvider versions;
        // The data root began empty, so the single row was written by the start itself.
        QCOMPARE(versions.database()->database().execAndGet("SELECT COUNT(*) FROM version").getInt(), 1);
    }

    void newerDataShowsTheVersionAlertThatOutlivesTheSplash()
    {
        HozonixVersionDatabaseProvider versions;
        // The row must be in place before AppRoot starts, because the start compares against what
        // is already stored. It names a newer version than the running program, which brings up
        // the alert.
        versions.versionTable().insert(versions.database()->database(), {u"1.1.0"_s, u"1"_s});

        QMainWindow window;
        (new AppRoot(&window))->start();
        QTRY_VERIFY(openDialog(&window));
        // The alert comes up while the splash is still the central widget, so the later swap to
        // the main view happens underneath it.
        QVERIFY(qobject_cast<SplashScreen *>(window.centralWidget()));
        QCOMPARE(dialogText(openDialog(&window), u"dialogTitle"_s), u"バージョン"_s);

        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainView *>(window.centralWidget()), 6000);
        // Gives the event loop time to finish what the swap left pending, such as deferred
        // deletions, so an alert that went down with the splash would be noticed.
        QTest::qWait(50);
        DialogOverlay *overlay = openDialog(&window);
        QVERIFY(overlay && overlay->isVisible());
        // Qt paints later siblings on top, so being the last child means that the alert lies above
        // the new main view.
        QCOMPARE(window.children().constLast(), overlay);
        QTest::mouseClick(buttonWithText(overlay, u"OK"_s), Qt::LeftButton);
        QTRY_VERIFY(!openDialog(&window));
        // One row was inserted above and the start added its own, which makes two.
        QCOMPARE(versions.database()->database().execAndGet("SELECT COUNT(*) FROM version").getInt(), 2);
    }

    // Data an older installation left get their search index while the splash shows how far it
    // has got; the main view comes after, with every document found as before.
    void olderDataArePreparedWithProgressOnTheSplash()
    {
        QTemporaryDir sources;
        for (int i = 0; i < 3; ++i)
            registerDocument(writeSourceFile(sources.path(), u"%1.pdf"_s.arg(i)),
                             {SampleTab {.supplier = u"古い商店"_s, .itemName = u"古い書類"_s}});
        // Connections opened while registering are closed first, so the start does not carry on
        // with one from before the index was dropped.
        ConnectionRegistry::instance().closeAll();
        dropSearchIndex();

        QMainWindow window;
        (new AppRoot(&window))->start();
        auto *splash = qobject_cast<SplashScreen *>(window.centralWidget());
        QVERIFY(splash);
        auto *bar = splash->findChild<QProgressBar *>(u"splashPreparationBar"_s);
        // The bar exists from the beginning but is hidden, and becomes visible only once there is
        // something to prepare.
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(splash->findChild<QLabel *>(u"splashPreparation"_s)->isVisible());
        QTRY_COMPARE(bar->value(), bar->maximum());

        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainView *>(window.centralWidget()), 6000);
        // "古い書" is only the first part of the item name "古い書類", so the rebuilt index must find
        // partial words, and in all three documents.
        QCOMPARE(queryInteger(u"SELECT count(*) FROM archives_text WHERE archives_text MATCH '古い書'"_s), 3);
        // The three documents share one supplier, so the name must appear once with a count of 3,
        // not as three rows.
        QCOMPARE(queryInteger(u"SELECT count(*) FROM supplier_names WHERE name = '古い商店' AND records = 3"_s), 1);
    }

    void currentDataShowNoPreparation()
    {
        QTemporaryDir sources;
        registerDocument(writeSourceFile(sources.path(), u"a.pdf"_s), {{}});
        // Unlike the test above, the index stays as registration left it, so the start has nothing
        // to prepare.
        ConnectionRegistry::instance().closeAll();

        QMainWindow window;
        (new AppRoot(&window))->start();
        bool preparationShown = false;
        // The lambda runs at each poll and remembers whether the label was visible at any of them.
        // The label is looked up afresh each time and may be null, since it disappears with the
        // splash.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            const auto *preparation = window.findChild<QLabel *>(u"splashPreparation"_s);
            preparationShown = preparationShown || (preparation && preparation->isVisible());
            return qobject_cast<MainView *>(window.centralWidget()) != nullptr;
        }()), 6000);
        QVERIFY(!preparationShown);
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
