/*
 * Drives the main page of the application in a real window and checks what the user would see: the
 * list, the welcome pane, the error text or a snack bar. A test fills a temporary data root
 * through registerDocument(), or by SQL for states the helpers don't make, and only then calls
 * showPage(), because the page reads the store once it is up. The result arrives later, so the
 * tests wait with the QTRY macros before they look at the grid. Data root, source folder and
 * window are shared members, set up anew around each test.
 */
#include "infrastructure/database/connection_registry.h"
#include "presentation/ui_kit/snack_bar.h"
#include "presentation/view/app_main/app_main_view.h"
#include "application/intake/intake_folder.h"
#include "presentation/view/app_main/welcome_pane.h"
#include "presentation/view/file_add_area/file_add_area_view.h"
#include "presentation/view/file_edit_area/file_edit_area_view.h"
#include "presentation/widgets/result_grid.h"
#include "support/sample_documents.h"
#include "support/scripted_file_dialogs.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Database.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QPointer>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Finds the column by its key, so a check does not depend on the column order. The cast is
// unchecked: the grid must have a MainViewDataSource as its model. A cell without data gives an
// empty string.
QString cell(ResultGrid *grid, int row, const QString &key)
{
    auto *source = static_cast<MainViewDataSource *>(grid->model());
    return source->index(row, source->columnOf(key)).data().toString();
}

} // namespace

class TestAppMainView : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> sources;
    std::optional<QMainWindow> window;

    // A second call destroys the earlier window together with its page, so pointers taken from it
    // must not be used afterwards. The window owns the page through setCentralWidget(). The page
    // is returned before its reading is done; callers wait for the state they need.
    AppMainView *showPage()
    {
        window.emplace();
        auto *page = new AppMainView;
        window->setCentralWidget(page);
        window->resize(1280, 900);
        window->show();
        return page;
    }

    // The stack shows one widget at a time, so false can mean the welcome pane, the error label or
    // a read that has not finished.
    static bool listShown(AppMainView *page)
    {
        return page->findChild<QStackedWidget *>()->currentWidget() == page->grid();
    }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        sources.emplace();
    }
    void cleanup()
    {
        // The window goes before the data root, so no widget is left alive when the store under it
        // is taken away.
        window.reset();
        root.reset();
    }

    void theNewestRecordsOfDocumentsInUse()
    {
        const qint64 first = registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s),
                                              {{u"山田"_s, 1234567}, {u"鈴木"_s}, {u"佐藤"_s, 5, QDate(9999, 12, 31)}});
        // This record must stay out of the list: the row count of 3 below is made up of the
        // records of a.pdf alone.
        registerDocument(writeSourceFile(sources->path(), u"b.pdf"_s), {{u"捨てた"_s}}, 0, 1);
        auto *page = showPage();
        QTRY_VERIFY(listShown(page));
        ResultGrid *grid = page->grid();
        // Checks the model's consistency for as long as it lives and reports a violation as a
        // failure of this test.
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->model()->columnCount(), 13);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(cell(grid, row, u"electricFileId"_s), QString::number(first));
            QCOMPARE(cell(grid, row, u"archiveNo"_s), QString::number(row + 1));
        }
        QCOMPARE(cell(grid, 0, u"money"_s), u"1,234,567"_s);
        // The third record was stored with 9999-12-31, and the list shows that date as an empty
        // cell.
        QCOMPARE(cell(grid, 2, u"tradingDate"_s), QString());
        QCOMPARE(cell(grid, 0, u"documentTypeName"_s), u"請求書"_s);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), u"編　集"_s);
        // Hidden columns still count in the model, so these two are among the 13 above.
        QVERIFY(grid->isColumnHidden(3) && grid->isColumnHidden(9));
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 55);
    }

    void aDoubleClickOpensTheDocumentAndTheReturnReadsAgain()
    {
        const qint64 id = registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {{u"山田"_s}});
        auto *page = showPage();
        QTRY_VERIFY(listShown(page));
        ResultGrid *grid = page->grid();
        // Column 4 stands for an ordinary cell; column 0 would open the document with a single
        // click. visualRect() is in viewport coordinates, which is why the clicks go to the
        // viewport.
        const QModelIndex archiveNo = grid->model()->index(0, 4);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(archiveNo).center());
        QVERIFY(!window->findChild<FileEditAreaView *>()); // a click on another column only selects
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(archiveNo).center());
        FileEditAreaView *edit = nullptr;
        QTRY_VERIFY((edit = window->findChild<FileEditAreaView *>()));
        // The view appears before its record is loaded. The id is optional, so it has to be there
        // before the next line dereferences it.
        QTRY_VERIFY(edit->form().record().electricFile.id);
        QCOMPARE(edit->form().record().electricFile.id->value(), id);

        // Stored behind the open edit view, so the grid can reach 2 rows only by reading again on
        // the return. The newer document then stands in row 0.
        registerDocument(writeSourceFile(sources->path(), u"b.pdf"_s), {{u"鈴木"_s}});
        QTest::mouseClick(buttonWithText(edit, u"キャンセル"_s), Qt::LeftButton);
        QTRY_COMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(cell(grid, 0, u"suppliersName"_s), u"鈴木"_s);
    }

    void theEditCellOpensWithOneClick()
    {
        registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {{u"山田"_s}});
        auto *page = showPage();
        QTRY_VERIFY(listShown(page));
        ResultGrid *grid = page->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
        QTRY_VERIFY(window->findChild<FileEditAreaView *>());
    }

    // A store without documents says what to do first, each way one click away; it goes once the
    // first document is stored. A store whose documents are all in the trash is not new.
    void aNewStoreSaysWhatToDoFirst()
    {
        auto *page = showPage();
        auto *welcome = page->findChild<WelcomePane *>();
        QTRY_COMPARE(page->findChild<QStackedWidget *>()->currentWidget(), welcome);

        ScriptedFileDialogs dialogs;
        dialogs.answer = sources->path();
        QTest::mouseClick(welcome->findChild<QPushButton *>(u"welcomeIntakeButton"_s), Qt::LeftButton);
        QTRY_COMPARE(IntakeFolder::configuredPath(), sources->path());
        // Taken back so that the folder chosen above does not stay configured for the following
        // steps.
        IntakeFolder::setConfiguredPath({});

        // The mailbox's settings on a page of their own, closed with Escape.
        QTest::mouseClick(welcome->findChild<QPushButton *>(u"welcomeMailButton"_s), Qt::LeftButton);
        QWidget *mailPage = nullptr;
        QTRY_VERIFY((mailPage = window->findChild<QWidget *>(u"mailIntakePage"_s)));
        QVERIFY(mailPage->findChild<QWidget *>(u"mailIntakeRow"_s));
        // A QPointer turns null when its widget is destroyed, so the wait below proves that Escape
        // deletes the page and does not merely hide it.
        QPointer<QWidget> watched(mailPage);
        QTest::keyClick(mailPage, Qt::Key_Escape);
        QTRY_VERIFY(!watched);

        QTest::mouseClick(welcome->findChild<QPushButton *>(u"welcomeRegisterButton"_s), Qt::LeftButton);
        FileAddAreaView *registration = nullptr;
        QTRY_VERIFY((registration = window->findChild<FileAddAreaView *>()));
        // The document is stored by the helper, not by the form. Cancelling the form is enough for
        // the page to read again and change from the welcome pane to the list.
        registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {{u"山田"_s}});
        QTest::mouseClick(buttonWithText(registration, u"キャンセル"_s), Qt::LeftButton);
        QTRY_VERIFY(listShown(page));
        QCOMPARE(page->grid()->model()->rowCount(), 1);

        test::executeSql(u"UPDATE electric_files SET is_trash = 1"_s);
        // Replaces the window, so page, welcome and registration are dangling from here on. The
        // new page must show an empty list, not the welcome pane.
        auto *again = showPage();
        QTRY_VERIFY(listShown(again));
        QCOMPARE(again->grid()->model()->rowCount(), 0);
    }

    void aFailedReadShowsTheErrorInPlaceOfTheList()
    {
        registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {{u"山田"_s}});
        {
            // Writes past the application's own checks. The block closes this connection before
            // the page opens the store.
            SQLite::Database db(UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString(),
                                SQLite::OPEN_READWRITE);
            // The database accepts -5, but it lies outside 0 to 9999999999, so the error comes up
            // when the record is read.
            db.exec("UPDATE archives SET money = -5");
        }
        auto *page = showPage();
        QLabel *error = page->findChild<QLabel *>(u"listError"_s);
        QTRY_COMPARE(page->findChild<QStackedWidget *>()->currentWidget(), error);
        QCOMPARE(error->text(), u"[ArchivesMoney] Please enter from 0 to 9999999999."_s);
        QVERIFY(buttonWithText(page, u"ファイル登録"_s)->isEnabled());
    }

    // A gap in the change history is said at the start, and the list comes up as usual.
    void aGapInTheHistoryIsSaidAtTheStart_data()
    {
        QTest::addColumn<bool>("gap");
        QTest::newRow("whole") << false;
        QTest::newRow("newest entry removed") << true;
    }

    void aGapInTheHistoryIsSaidAtTheStart()
    {
        QFETCH(bool, gap);
        registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {{u"山田"_s}});
        registerDocument(writeSourceFile(sources->path(), u"b.pdf"_s), {{u"佐藤"_s}});
        // Closes the application's connections before the file is changed from outside. Both data
        // rows do this, so they differ only in the removed entry.
        ConnectionRegistry::instance().closeAll();
        if (gap) {
            SQLite::Database db(UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString(),
                                SQLite::OPEN_READWRITE);
            // The trigger guards the history against deletion, so it has to go before the DELETE
            // can work.
            db.exec("DROP TRIGGER document_history_never_deleted; DELETE FROM document_history WHERE id = 3");
        }
        auto *page = showPage();
        QTRY_VERIFY(listShown(page));
        // Looks the bar up again on each call, because it may not exist yet when the waiting
        // starts. No bar and an empty message both give an empty string.
        const auto snackBarText = [&] {
            auto *bar = window->findChild<SnackBar *>();
            return bar ? bar->findChild<QLabel *>(u"snackBarMessage"_s)->text() : QString();
        };
        // With a gap the wait ends as soon as the message appears. Without one, absence can only
        // be shown by letting time pass: qWaitFor() returns false after 300 ms in which no text
        // came up.
        if (gap)
            QTRY_COMPARE(snackBarText(), u"変更履歴に欠落があります。詳しくは「履歴の検証」"_s);
        else
            QVERIFY(!QTest::qWaitFor([&] { return !snackBarText().isEmpty(); }, 300));
    }
};

// Supplies main() with the application object the widgets need. The moc file is included after the
// class because a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestAppMainView)
#include "tst_app_main_view.moc"
