/*
 * Checks what the screens do with the answer of a file dialog: the path boxes of backup and
 * restore, the downloads of the edit and history pages, and questions asked for a screen that has
 * closed. Some tests find the real dialog on screen and answer it, with no path standing for a
 * cancel. Others put a ScriptedFileDialogs object in scope, which supplies the answer and records
 * the suggested names. Copies may run in the background, so tests wait for DataRunner before they
 * check that nothing was written. UserAction collects failures across tests, which is why init()
 * empties it.
 */
#include "presentation/ui_kit/dialog_overlay.h"
#include "presentation/ui_kit/dialog_questions.h"
#include "presentation/ui_kit/file_download.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/view/backup_area/backup_area_view.h"
#include "presentation/view/backup_restore_area/backup_restore_area_view.h"
#include "presentation/view/file_edit_area/file_edit_area_view.h"
#include "presentation/view/file_history/file_history_view.h"
#include "support/await_task.h"
#include "support/sample_documents.h"
#include "support/scripted_file_dialogs.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"
#include "utilities/data_runner.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Polls until a file dialog is visible and returns it, or null when the wait runs out. The result
// of the wait itself is dropped because the pointer says the same; callers must check it before
// use.
QFileDialog *shownFileDialog()
{
    QFileDialog *found = nullptr;
    (void)QTest::qWaitFor([&] { return (found = visibleFileDialog()) != nullptr; });
    return found;
}

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> outside;
    std::optional<QMainWindow> window;

    // The window takes ownership of the screen. A second call in one test destroys the first
    // window together with its screen before the new one is shown.
    void showScreen(QWidget *screen)
    {
        window.emplace();
        window->setCentralWidget(screen);
        window->resize(1280, 900);
        window->show();
    }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        outside.emplace();
        // Throws away failures left by an earlier test, so that a later check for an empty list
        // speaks of the current test only.
        UserAction::takeFailures();
    }
    void cleanup()
    {
        window.reset();
        // Background work may still be using files of the data root, so it must finish before the
        // root goes. The window is destroyed before that, so its screens can't start more.
        DataRunner::waitForDone();
        root.reset();
    }

    // "選択" on the backup and restore pages puts the chosen path into the path box.
    void theBackupPagesTakeTheChosenPath_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("backup, saved") << false << true;
        QTest::newRow("backup, cancelled") << false << false;
        QTest::newRow("restore, opened") << true << true;
        QTest::newRow("restore, cancelled") << true << false;
    }
    void theBackupPagesTakeTheChosenPath()
    {
        QFETCH(bool, restore);
        QFETCH(bool, accepted);
        // A file to restore from must exist to be opened, so it is written first. The backup is a
        // file yet to be saved, and a path is enough.
        const QString path = restore ? writeSourceFile(outside->path(), u"前回.bak"_s, "PK")
                                     : outside->filePath(u"新しい控え.bak"_s);
        // The two views are different classes, and the conditional operator needs a common type,
        // hence the cast of one side to QWidget.
        showScreen(restore ? static_cast<QWidget *>(new BackupRestoreAreaView) : new BackupAreaView);
        QTest::mouseClick(window->findChild<QPushButton *>(u"chooseButton"_s), Qt::LeftButton);
        QPointer<QFileDialog> dialog = shownFileDialog();
        QVERIFY(dialog);
        answerFileDialog(dialog, accepted ? std::optional<QString>(path) : std::nullopt);
        auto *box = window->findChild<QLineEdit *>(u"pathBox"_s);
        if (accepted)
            QTRY_COMPARE(box->text(), path);
        QTRY_VERIFY(!dialog);
        // After a cancel the box must stay empty, which can't be polled for. The short wait lets a
        // late change arrive before the final comparison.
        QTest::qWait(20);
        QCOMPARE(box->text(), accepted ? path : QString());
        QVERIFY(UserAction::takeFailures().isEmpty());
    }

    // A backup named without ".bak" gets it, and the restore dialog can show every file.
    void backupNamesGetTheirExtensionAndTheRestoreShowsAllFiles()
    {
        showScreen(new BackupAreaView);
        QTest::mouseClick(window->findChild<QPushButton *>(u"chooseButton"_s), Qt::LeftButton);
        QPointer<QFileDialog> dialog = shownFileDialog();
        QVERIFY(dialog);
        answerFileDialog(dialog, outside->filePath(u"月末の控え"_s));
        // The dialog is answered with "月末の控え", and the box must show "月末の控え.bak".
        QTRY_COMPARE(window->findChild<QLineEdit *>(u"pathBox"_s)->text(), outside->filePath(u"月末の控え.bak"_s));
        QTRY_VERIFY(!dialog);

        showScreen(new BackupRestoreAreaView);
        QTest::mouseClick(window->findChild<QPushButton *>(u"chooseButton"_s), Qt::LeftButton);
        dialog = shownFileDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->nameFilters(), QStringList({u"backup (*.bak)"_s, u"すべてのファイル (*)"_s}));
        answerFileDialog(dialog, std::nullopt);
        QTRY_VERIFY(!dialog);
    }

    // The edit screen and the history page copy the stored file to the place chosen.
    void downloadsCopyToTheChosenFile_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("edit screen, saved") << false << true;
        QTest::newRow("edit screen, cancelled") << false << false;
        QTest::newRow("history, saved") << true << true;
        QTest::newRow("history, cancelled") << true << false;
    }
    void downloadsCopyToTheChosenFile()
    {
        QFETCH(bool, history);
        QFETCH(bool, accepted);
        const QByteArray content = "%PDF-1.4 保存された請求書";
        const qint64 id = registerDocument(writeSourceFile(outside->path(), u"原本.pdf"_s, content), {SampleTab()});
        showScreen(new QWidget);
        if (history) {
            FullPage::open(window->centralWidget(), new FileHistoryView(id));
            QToolButton *download = nullptr;
            // The button may appear only after the history has loaded, so it is searched for again
            // until found, and the pointer is kept for the click.
            QTRY_VERIFY((download = window->findChild<QToolButton *>(u"downloadButton"_s)) != nullptr);
            QTest::mouseClick(download, Qt::LeftButton);
        } else {
            auto *page = new FileEditAreaView(id);
            FullPage::open(window->centralWidget(), page);
            // Waits for the record to be loaded and then for the page to be enabled, since a click
            // on a disabled widget would have no effect and no dialog would open.
            QTRY_VERIFY(page->form().record().electricFile.id.has_value());
            QTRY_VERIFY(window->findChild<FileEditAreaView *>()->isEnabled());
            QTest::mouseClick(buttonWithText(&*window, u"ファイルダウンロード"_s), Qt::LeftButton);
        }
        QPointer<QFileDialog> dialog = shownFileDialog();
        QVERIFY(dialog);
        const QString target = outside->filePath(u"ダウンロード.pdf"_s);
        answerFileDialog(dialog, accepted ? std::optional<QString>(target) : std::nullopt);
        if (accepted)
            QTRY_COMPARE(fileContent(target), content);
        QTRY_VERIFY(!dialog);
        // Lets background copying end first. Without this, the check that a cancelled download
        // left no file could pass just because the copy was late.
        DataRunner::waitForDone();
        QCOMPARE(QFile::exists(target), accepted);
        QVERIFY(UserAction::takeFailures().isEmpty());
        QVERIFY(shownMessages(&*window).isEmpty());
    }

    // A download suggests the document's name, copies nothing when cancelled and reports a copy
    // that fails.
    void aDownloadSuggestsTheNameAndReportsAFailedCopy()
    {
        // No answer is set at first, which acts as a cancel: the suggested name is recorded, yet
        // the folder still contains only stored.pdf.
        ScriptedFileDialogs dialogs;
        const QString source = writeSourceFile(outside->path(), u"stored.pdf"_s, "document");
        awaitTask(fileDownload(u"請求書.pdf"_s, source, nullptr));
        QCOMPARE(dialogs.suggestedNames, QStringList {u"請求書.pdf"_s});
        QCOMPARE(QDir(outside->path()).entryList(QDir::Files), QStringList {u"stored.pdf"_s});

        // The folder in this path doesn't exist, so the copy can't be written. The error must
        // reach whoever awaits the task as a std::runtime_error.
        dialogs.answer = outside->filePath(u"no such folder/copy.pdf"_s);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(fileDownload(u"a.pdf"_s, source, nullptr)));
    }

    // A use case's question asked over a screen that closes meanwhile is answered no, whatever
    // button is pressed; one asked after it closed shows nothing.
    void aQuestionOfAClosedScreenIsAnsweredNo()
    {
        QMainWindow window;
        auto *screen = new QWidget;
        window.setCentralWidget(screen);
        window.show();
        DialogQuestions questions(screen);
        auto asking = questions.confirm(u"情報の登録"_s, u"登録してもよろしいですか？"_s);
        QTRY_VERIFY(openDialog(&window));
        // Fetched before the screen is deleted and used after it. The overlay therefore has to
        // outlive the screen it was asked for, with its buttons still working.
        DialogOverlay *overlay = openDialog(&window);
        delete screen;
        QTest::mouseClick(buttonWithText(overlay, u"はい"_s), Qt::LeftButton);
        // "はい" was pressed, yet the answer is false, because the screen was gone by then.
        QCOMPARE(awaitTask(std::move(asking)), false);

        ScriptedFileDialogs dialogs;
        // A path is ready to be returned, so the empty result below can't come from a cancelled
        // dialog. The empty list of suggested names shows that no save dialog was requested at
        // all.
        dialogs.answer = outside->filePath(u"list.csv"_s);
        QCOMPARE(awaitTask(questions.confirm(u"情報の登録"_s, u"登録してもよろしいですか？"_s)), false);
        QCOMPARE(awaitTask(questions.chooseSavePath(u"検索結果.csv"_s, {u"CSV (*.csv)"_s})), std::nullopt);
        QVERIFY(dialogs.suggestedNames.isEmpty());
        QVERIFY(!openDialog(&window));
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_file_dialogs.moc"
