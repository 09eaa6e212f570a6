/*
 * Works real screens by mouse and keyboard over a temporary data root whose version table names
 * release 1.1.0, one data row per action. init gives each row a new root with one registered
 * document; the row's action is then carried out and the dialog text compared with the one
 * expected. The document summary and the number of version rows are taken after the set-up and
 * again once background work has ended, so an action that shows the message but adds a document or
 * version row all the same still fails.
 */
#include "presentation/forms/search_form.h"
// Data written by a newer release: every action that checks the version stops with its message
// and changes nothing.
#include "application/services/backup/backup_restore_service.h"
#include "application/use_cases/current_database.h"
#include "infrastructure/backup/backup_files.h"
#include "infrastructure/database/version_database_provider.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/view/backup_area/backup_area_view.h"
#include "presentation/view/backup_restore_area/backup_restore_area_view.h"
#include "presentation/view/file_add_area/file_add_area_view.h"
#include "presentation/view/file_edit_area/file_edit_area_view.h"
#include "presentation/view/search_area/new_search_view.h"
#include "presentation/widgets/file_drop_area.h"
#include "presentation/widgets/text_box.h"
#include "support/data_invariants.h"
#include "support/registration_form.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"
#include "utilities/data_runner.h"
#include "utilities/utility_file_access.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Counts the rows instead of reading a version, so a row appended by the action shows even if its
// text equals one already there.
qint64 versionRows()
{
    HozonixVersionDatabaseProvider versions;
    return versions.database()->database().execAndGet("SELECT COUNT(*) FROM version").getInt64();
}

// Adds a row beside those already in the table. The expected messages hold only while 1.1.0 is
// above the version the program gives as its own.
void recordNewerVersion()
{
    HozonixVersionDatabaseProvider versions;
    versions.versionTable().insert(versions.database()->database(), {u"1.1.0"_s, u"1"_s});
}

} // namespace

class TestVersionGate : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    // Source files and the backup archive lie here, apart from the data root. cleanup leaves it
    // alone; the next init replaces it.
    std::optional<QTemporaryDir> outside;
    std::optional<QMainWindow> window;

    // Puts the screen in a new window and hands it back for finding its widgets. A second call
    // destroys the window of the first, so a test has one screen at a time.
    template<typename Screen>
    Screen *show(Screen *screen)
    {
        window.emplace();
        window->resize(1280, 900);
        // Decided at compile time, so FullPage::open is not compiled for a screen that does not
        // derive from FullPage. Such a screen becomes the central widget, which the window then
        // owns.
        if constexpr (std::is_base_of_v<FullPage, Screen>) {
            window->setCentralWidget(new QWidget);
            window->show();
            FullPage::open(window->centralWidget(), screen);
        } else {
            window->setCentralWidget(screen);
            window->show();
        }
        return screen;
    }

    // A registration page with a file and the required fields filled.
    FileAddAreaView *filledRegistration()
    {
        auto *page = show(new FileAddAreaView);
        fillRegistration(page, writeSourceFile(outside->path(), u"新規.pdf"_s));
        return page;
    }

    // Serves backup and restore alike, as both screens name their widgets pathBox and
    // executeButton. A failed check here returns from this helper only: the failure is recorded,
    // but the calling test goes on.
    void executeTransfer(QWidget *page, const QString &path)
    {
        page->findChild<QLineEdit *>(u"pathBox"_s)->setText(path);
        QTest::mouseClick(page->findChild<QPushButton *>(u"executeButton"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
    }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        outside.emplace();
        registerDocument(writeSourceFile(outside->path(), u"既存.pdf"_s), {SampleTab()});
    }
    // The order matters: the screen goes first so that it starts nothing more, then running tasks
    // are waited for, and only then is the data root under them given up.
    void cleanup()
    {
        window.reset();
        DataRunner::waitForDone();
        root.reset();
    }

    void newerDataStopEveryCheckedAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown");
        // Built from the program's own constant, so a new wording there needs no change here. The
        // backup and restore messages are spelled out and have to be changed along with the
        // program.
        const QString versionAlert = u"エラー: "_s % newerDatabaseMessage;
        QTest::newRow("registration") << u"registration"_s << versionAlert;
        QTest::newRow("supplier choice") << u"supplier"_s << versionAlert;
        QTest::newRow("edit") << u"edit"_s << versionAlert;
        QTest::newRow("search") << u"search"_s << versionAlert;
        QTest::newRow("backup") << u"backup"_s
                                << u"バックアップ: データベースは、現在実行中のソフトのバージョンよりも新しいためバックアップができません。　"
                                   "ソフトのバージョンを更新後にバックアップを実行してください。"_s;
        QTest::newRow("restore of a newer backup") << u"restore"_s
                                                   << u"リストア: データベースは、現在実行中のソフトのバージョンよりも新しいためリストアできません。　"
                                                      "ソフトのバージョンを更新後にリストアを実行してください。"_s;
    }
    void newerDataStopEveryCheckedAction()
    {
        QFETCH(QString, action);
        QFETCH(QString, shown);
        const QString backup = outside->filePath(u"控え.bak"_s);
        recordNewerVersion();
        if (action == u"restore") {
            BackupFiles::zipEncode(backup, {}, {}); // as the newer release would have written it
            // Registered after the archive was made, so a restore that went through would lose it
            // and the summary would differ.
            registerDocument(writeSourceFile(outside->path(), u"後から.pdf"_s), {SampleTab()});
        }
        // Taken after all set-up, the restore row's second document included, so that a difference
        // can come only from the action.
        const QStringList before = documentSummary();
        const qint64 versionsBefore = versionRows();

        if (action == u"registration") {
            // The required fields are filled so that a complaint about them cannot take the place
            // of the version message.
            FileAddAreaView *page = filledRegistration();
            QTest::mouseClick(buttonWithText(page, u"ファイルと情報の登録"_s), Qt::LeftButton);
        } else if (action == u"supplier") {
            FileAddAreaView *page = filledRegistration();
            QTest::mouseClick(buttonWithText(page, u"取引先の選択"_s), Qt::LeftButton);
        } else if (action == u"edit") {
            auto *page = show(new FileEditAreaView(1));
            // Document 1 is the one init registered. A disabled page takes no typing, so the test
            // waits until the page is enabled and its record has an id.
            QTRY_VERIFY(page->isEnabled() && page->form().record().electricFile.id);
            typeText(page->findChild<TextBox *>(u"remarks"_s)->entry(), u"変更"_s);
            QTest::mouseClick(buttonWithText(page, u"データの更新"_s), Qt::LeftButton);
            QTRY_VERIFY(openDialog(&*window));
            QVERIFY(answerDialog(&*window, u"はい"_s));
        } else if (action == u"search") {
            SearchForm conditions;
            auto *page = show(new NewSearchView(conditions));
            QTest::mouseClick(buttonWithText(page, u"検　索"_s), Qt::LeftButton);
        } else if (action == u"backup") {
            executeTransfer(show(new BackupAreaView), backup);
        } else if (action == u"restore") {
            executeTransfer(show(new BackupRestoreAreaView), backup);
        }

        // The whole list is compared, so a second message fails the row as well.
        QTRY_COMPARE(shownMessages(&*window), QStringList {shown});
        // A write still under way has to reach the data before the comparisons, or it would go
        // unnoticed.
        DataRunner::waitForDone();
        QCOMPARE(documentSummary(), before);
        QCOMPARE(versionRows(), versionsBefore);
        QCOMPARE(dataProblems(), QStringList());
        // Only for the backup row: in the restore row the test itself wrote this file.
        if (action == u"backup")
            QVERIFY(!QFile::exists(backup));
    }
};

QTEST_MAIN(TestVersionGate)
#include "tst_version_gate.moc"
