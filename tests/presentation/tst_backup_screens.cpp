/*
 * Drives the backup page and the restore page the way a user does, with typed paths, mouse clicks
 * and answered dialogs, and then checks the dialogs' words, the files written and the number of
 * rows in electric_files. Every test starts with a new data root holding one registered document;
 * where a second is registered after the backup, a count of 1 means the restore took place and 2
 * means the data stayed. The pages sit in one shared window, and dialogs are looked up on that
 * window, not on the page. Results come some time after a click, so most checks wait, and a dialog
 * is answered before the next press.
 */
#include "application/services/backup/backup_restore_service.h"
#include "application/services/version/version_service.h"
#include "infrastructure/backup/backup_files.h"
#include "presentation/ui_kit/field_overlay.h"
#include "presentation/ui_kit/transfer_progress_dialog.h"
#include "presentation/view/backup_area/backup_area_view.h"
#include "presentation/view/backup_restore_area/backup_restore_area_view.h"
#include "support/sample_documents.h"
#include "support/scripted_file_dialogs.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"
#include "utilities/data_folders.h"
#include "utilities/utility_file_access.h"

#include <zip.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QMainWindow>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// The entry taken out of the archive with libzip, every other entry as it was.
bool withoutEntry(const QString &backup, const char *name)
{
    // With flags 0 libzip opens an existing archive and creates none, so a wrong path ends in
    // false here and not in a new, empty backup.
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(backup).constData(), 0, &error);
    if (!archive)
        return false;
    // zip_name_locate gives -1 when no entry has the name. The test for index >= 0 has to stand
    // before the cast, which would turn -1 into a huge unsigned index.
    const zip_int64_t index = zip_name_locate(archive, name, 0);
    const bool removed = index >= 0 && zip_delete(archive, zip_uint64_t(index)) == 0;
    // zip_delete only marks the entry; the archive is rewritten by zip_close. The close stands
    // first in the condition so that it also runs when nothing was removed; the other way round, a
    // missing entry would leave the archive open.
    return zip_close(archive) == 0 && removed;
}

} // namespace

// Qt Test runs all the tests on one object of this class, so the fixtures are optionals that init
// and cleanup can build anew and drop for each test.
class TestBackupScreens : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    // Holds the source files and the backups. cleanup leaves it standing; the emplace in the next
    // init destroys the old folder before it makes another.
    std::optional<QTemporaryDir> outside;
    // Owns the page shown in it, and is what the dialog helpers search.
    std::optional<QMainWindow> window;

    // Builds a new window around a new page. The window takes ownership through setCentralWidget,
    // and the emplace destroys the previous window, so a page pointer from an earlier call must
    // not be used again. A test that backs up and then restores gets its widgets afresh from the
    // second page.
    template<typename Page>
    Page *showPage()
    {
        window.emplace();
        auto *page = new Page;
        window->setCentralWidget(page);
        window->resize(1280, 900);
        window->show();
        return page;
    }

    // Both pages call their button executeButton, so one helper serves backup and restore. The
    // click returns before the work is done, which is why callers wait for a dialog afterwards.
    void press(QWidget *page) { QTest::mouseClick(page->findChild<QPushButton *>(u"executeButton"_s), Qt::LeftButton); }
    void typePath(QWidget *page, const QString &path)
    {
        // typeText adds to what the box already holds, so a second path typed into the same page
        // would be joined to the first one without this.
        page->findChild<QLineEdit *>(u"pathBox"_s)->clear();
        typeText(page->findChild<QLineEdit *>(u"pathBox"_s), path);
    }
    // The password dialog on the window, once it is there.
    PasswordOverlay *passwordDialog()
    {
        // A QVERIFY cannot stand here, because it returns without a value from a function that has
        // to return a pointer. A dialog that does not come in time is reported as null, and the
        // caller does the verifying.
        if (!QTest::qWaitFor([&] { return window->findChild<PasswordOverlay *>() != nullptr; }))
            return nullptr;
        return window->findChild<PasswordOverlay *>();
    }
    // Types a password into the dialog and presses Enter; true once the dialog has gone.
    bool enterPassword(const QString &password)
    {
        // The QPointer turns null when the dialog is destroyed, so the wait below ends only when
        // it is really deleted, not when it is merely hidden. A plain pointer would be left
        // dangling.
        QPointer<PasswordOverlay> dialog = passwordDialog();
        if (!dialog)
            return false;
        typeText(dialog->findChild<QLineEdit *>(u"passwordField"_s), password);
        QTest::keyClick(dialog->findChild<QLineEdit *>(u"passwordField"_s), Qt::Key_Return);
        return QTest::qWaitFor([&] { return !dialog; });
    }

private Q_SLOTS:
    // Runs before each test. The data root has to be there before the document is registered, and
    // the source file needs the outside folder. The one document registered here is why
    // electric_files counts 1 at the start.
    void init()
    {
        root.emplace();
        outside.emplace();
        registerDocument(writeSourceFile(outside->path(), u"請求書.pdf"_s), {{u"山田商事"_s}});
    }
    void cleanup()
    {
        // The window goes first, so that no page outlives the data root it was opened on.
        window.reset();
        root.reset();
    }

    void anEmptyPathAsksNothing()
    {
        press(showPage<BackupAreaView>());
        QVERIFY(!openDialog(&*window));
        press(showPage<BackupRestoreAreaView>());
        QVERIFY(!openDialog(&*window));
    }

    void theChooseButtonFillsTheBoxUnlessCancelled()
    {
        ScriptedFileDialogs dialogs;
        auto *page = showPage<BackupAreaView>();
        auto *box = page->findChild<QLineEdit *>(u"pathBox"_s);
        // This is the path the scripted dialog hands back in place of a real file dialog, so
        // nothing has to be clicked in one.
        dialogs.answer = outside->filePath(u"選んだ.bak"_s);
        QTest::mouseClick(buttonWithText(page, u"選択"_s), Qt::LeftButton);
        QTRY_COMPARE(box->text(), *dialogs.answer);
        QCOMPARE(dialogs.suggestedNames, QStringList {u"hozonix.bak"_s});
        QCOMPARE(dialogs.lastFilters, QStringList {u"bak (*.bak)"_s});

        // An empty answer stands for a cancelled dialog. The box already holds the right text, so
        // a QTRY_COMPARE would pass at once; the fixed wait gives a late change time to show
        // before the text is compared.
        dialogs.answer.reset();
        QTest::mouseClick(buttonWithText(page, u"選択"_s), Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(box->text(), outside->filePath(u"選んだ.bak"_s));
    }

    void answeringNoWritesNothing()
    {
        auto *page = showPage<BackupAreaView>();
        const QString path = outside->filePath(u"手入力.bak"_s);
        typePath(page, path);
        press(page);
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s), u"バックアップを実行してもよろしいですか？"_s);
        QVERIFY(answerDialog(&*window, u"いいえ"_s));
        // Nothing is expected to happen after a refusal, so there is no state to wait for. The
        // pause gives a backup started by mistake the time to leave a file or open a dialog.
        QTest::qWait(50);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!openDialog(&*window));
    }

    void aTypedPathIsBackedUpAndRestored()
    {
        auto *backup = showPage<BackupAreaView>();
        const QString path = outside->filePath(u"手入力.bak"_s);
        typePath(backup, path);
        press(backup);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        // The whole backup is written before this message comes, so the wait is longer than the
        // default five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(openDialog(&*window), 10000);
        QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), u"バックアップ"_s);
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s), u"バックアップが完了しました。"_s);
        // By the time the message is up, the progress dialog must be gone and not lie beneath it.
        QVERIFY(window->findChildren<TransferProgressDialog *>().isEmpty());
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QVERIFY(QFileInfo::exists(path));

        // Registered after the backup, so the store now holds two documents and the backup one.
        // The count of 1 at the end shows that the restore replaces the data and does not merge
        // them.
        registerDocument(writeSourceFile(outside->path(), u"後.pdf"_s), {{u"後から"_s}});
        auto *restore = showPage<BackupRestoreAreaView>();
        typePath(restore, path);
        press(restore);
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s),
                 u"バックアップデータのリストアを実行しますか？　（現在のデータは上書きされます）"_s);
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY_WITH_TIMEOUT(openDialog(&*window), 10000);
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s), u"リストアの実行が完了しました。"_s);
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 1);
    }

    void aNewerBackupIsRefusedWithItsOwnMessage()
    {
        // Makes a backup that is newer than the store it came from. The archive must be written
        // between the two inserts: it is packed while the version table says 2.0.0, and the store
        // is then set to 1.0.0 before the restore page opens.
        HozonixVersionDatabaseProvider versions;
        versions.versionTable().insert(versions.database()->database(), {u"2.0.0"_s, u"1"_s});
        const QString path = outside->filePath(u"newer.bak"_s);
        BackupFiles::zipEncode(path, {}, {});
        versions.versionTable().insert(versions.database()->database(), {u"1.0.0"_s, u"8"_s});

        auto *restore = showPage<BackupRestoreAreaView>();
        typePath(restore, path);
        press(restore);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY_WITH_TIMEOUT(openDialog(&*window), 10000);
        QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), u"リストア"_s);
        QVERIFY(dialogText(openDialog(&*window), u"dialogMessage"_s).startsWith(u"データベースは、現在実行中のソフトのバージョンよりも新しいため"_s));
        // The store still gives its own version. It would read 2.0.0 if the refused backup had
        // replaced the data.
        QCOMPARE(VersionService().getHozonixVersion().appVersion, u"1.0.0"_s);
    }

    // The backup page refuses an empty or unconfirmed password before anything is written, and
    // protects the backup with a confirmed one; the restore page asks for it, says when it is
    // wrong, gives up after three wrong ones with the data untouched, and restores with the right one.
    void aProtectedBackupIsWrittenAndRestoredWithItsPassword()
    {
        auto *backup = showPage<BackupAreaView>();
        const QString path = outside->filePath(u"保護.bak"_s);
        typePath(backup, path);
        auto *protect = backup->findChild<QCheckBox *>(u"protectCheckBox"_s);
        auto *password = backup->findChild<QLineEdit *>(u"passwordField"_s);
        auto *confirmation = backup->findChild<QLineEdit *>(u"confirmationField"_s);
        QVERIFY(!password->isEnabled());
        // A check box takes clicks on its mark and its text, not on the empty space beside them.
        // The default target is the centre of the widget, which can miss both when the box is
        // wide, so the click goes 8 pixels in from the left edge at half height.
        QTest::mouseClick(protect, Qt::LeftButton, {}, QPoint(8, protect->height() / 2));
        QVERIFY(protect->isChecked() && password->isEnabled());

        press(backup);
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s), u"パスワードを入力してください。"_s);
        QVERIFY(answerDialog(&*window, u"OK"_s));

        typeText(password, u"合言葉-Spring2026"_s);
        QVERIFY(backup->findChild<QLabel *>(u"passwordStrength"_s)->text().startsWith(u"強さ：強い"_s));
        // Only the first three characters of the password, so the two fields differ and the
        // mismatch label has to show.
        typeText(confirmation, u"合言葉"_s);
        QVERIFY(backup->findChild<QLabel *>(u"passwordMismatch"_s)->isVisible());
        press(backup);
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s), u"パスワードが一致しません。"_s);
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QVERIFY(!QFileInfo::exists(path));

        // Added to what is in the field: 合言葉 followed by -Spring2026 makes 合言葉-Spring2026, equal
        // to the password, so the label disappears.
        typeText(confirmation, u"-Spring2026"_s);
        QVERIFY(!backup->findChild<QLabel *>(u"passwordMismatch"_s)->isVisible());
        press(backup);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY_WITH_TIMEOUT(openDialog(&*window), 10000);
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s), u"バックアップが完了しました。"_s);
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QVERIFY(password->text().isEmpty() && confirmation->text().isEmpty());
        QVERIFY(BackupRestoreService::isProtected(path));

        // From here the store holds two documents and the backup one, so the counts below tell an
        // untouched store (2) from a restored one (1).
        registerDocument(writeSourceFile(outside->path(), u"後.pdf"_s), {{u"後から"_s}});
        auto *restore = showPage<BackupRestoreAreaView>();
        typePath(restore, path);
        press(restore);
        QVERIFY(passwordDialog());
        QVERIFY(!passwordDialog()->findChild<QLabel *>(u"passwordWrong"_s));
        // Cancelling ends the attempt with no message at all, and the path stays in the box, so
        // the next press needs no typing.
        QTest::mouseClick(buttonWithText(passwordDialog(), u"キャンセル"_s), Qt::LeftButton);
        QTRY_VERIFY(!window->findChild<PasswordOverlay *>());
        QVERIFY(!openDialog(&*window));

        press(restore);
        // Each round meets a new dialog: the first has no passwordWrong label and the later ones
        // do, hence tried > 0. The password typed differs from the right one only in the case of
        // one letter, spring for Spring. enterPassword returns once the old dialog is destroyed,
        // so the next round cannot pick it up again.
        for (int tried = 0; tried < BackupRestoration::passwordTries; ++tried) {
            QVERIFY(passwordDialog());
            QCOMPARE(passwordDialog()->findChild<QLabel *>(u"passwordWrong"_s) != nullptr, tried > 0);
            QVERIFY(enterPassword(u"合言葉-spring2026"_s));
        }
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s), u"パスワードが違います。"_s);
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 2);

        // A new press starts the tries over. The password is asked before the question about
        // overwriting, so a はい still has to follow it.
        press(restore);
        QVERIFY(enterPassword(u"合言葉-Spring2026"_s));
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY_WITH_TIMEOUT(openDialog(&*window), 10000);
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s), u"リストアの実行が完了しました。"_s);
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 1);
    }

    // A file that is no backup is told at once, before the question.
    void anErrorIsShownAndThePathKept()
    {
        auto *restore = showPage<BackupRestoreAreaView>();
        const QString path = writeSourceFile(outside->path(), u"壊れた.bak"_s, "not a zip");
        typePath(restore, path);
        press(restore);
        QTRY_VERIFY_WITH_TIMEOUT(openDialog(&*window), 10000);
        QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), u"エラー"_s);
        QVERIFY(dialogText(openDialog(&*window), u"dialogMessage"_s).contains(u"ZIP形式のファイルではありません"_s));
        QCOMPARE(restore->findChild<QLineEdit *>(u"pathBox"_s)->text(), path);
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 1);
    }

    // A backup with its database taken out is refused with what was found, and the data stay; a
    // sound one replaces them, and "リストアを取り消す" brings back what it replaced, which the
    // information screen tells of as well.
    void theRestoreScreenRefusesTamperedBackupsAndUndoes()
    {
        // Made straight through the service while the store holds one document, since only the
        // restore page is tested here. The file is complete when the call returns, so it can be
        // copied right away.
        const QString good = outside->filePath(u"good.bak"_s);
        QVERIFY(BackupRestoreService().backupExecute(good, {}));
        const QString tampered = outside->filePath(u"tampered.bak"_s);
        QVERIFY(QFile::copy(good, tampered));
        // Only the database is taken out. The manifest stays in the archive, which sets this case
        // apart from the one in aBackupWithoutAManifestAsksFirst.
        QVERIFY(withoutEntry(tampered, "db/hozonix.db"));
        registerDocument(writeSourceFile(outside->path(), u"後.pdf"_s), {{u"後から"_s}});

        auto *restore = showPage<BackupRestoreAreaView>();
        auto *undo = restore->findChild<QPushButton *>(u"undoRestoreButton"_s);
        // Nothing has been restored yet, so there is nothing to undo. The wait lets a late change
        // of the button show before it is checked.
        QTest::qWait(50);
        QVERIFY(!undo->isEnabled());
        typePath(restore, tampered);
        press(restore);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        // Waits for the title and not for just any dialog, because the question may still be on
        // the window. The check for a dialog comes first, so dialogText is not called with null.
        QTRY_VERIFY(openDialog(&*window) && dialogText(openDialog(&*window), u"dialogTitle"_s) == u"エラー"_s);
        const QString refusal = dialogText(openDialog(&*window), u"dialogMessage"_s);
        QVERIFY2(refusal.startsWith(u"バックアップの検査で問題が見つかったため、リストアしませんでした。"_s)
                     && refusal.contains(u"バックアップに hozonix.db がありません"_s),
                 qPrintable(refusal));
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 2);
        // A refusal leaves no restore folder behind.
        QVERIFY(!QFileInfo::exists(DataFolders::restore()));

        // A click on a disabled widget is lost, so the page has to be enabled again and the last
        // dialog gone before the next press.
        QTRY_VERIFY(restore->isEnabled() && !openDialog(&*window));
        typePath(restore, good);
        press(restore);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY(openDialog(&*window) && dialogText(openDialog(&*window), u"dialogMessage"_s) == u"リストアの実行が完了しました。"_s);
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 1);
        QTRY_VERIFY(undo->isEnabled());
        QVERIFY(restore->findChild<QLabel *>(u"keptDataLine"_s)->text().startsWith(u"リストア前のデータ："_s));

        QTRY_VERIFY(restore->isEnabled() && !openDialog(&*window));
        QTest::mouseClick(undo, Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(dialogText(openDialog(&*window), u"dialogMessage"_s).startsWith(u"リストア前のデータに戻しますか？"_s));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY(openDialog(&*window) && dialogText(openDialog(&*window), u"dialogMessage"_s) == u"リストア前のデータに戻しました。"_s);
        QVERIFY(answerDialog(&*window, u"OK"_s));
        // Back to 2, because the store that the restore replaced also held the document registered
        // after the backup.
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 2);
        QTRY_VERIFY(restore->findChild<QLabel *>(u"keptDataLine"_s)->text().startsWith(u"リストア前のデータ："_s));
    }

    // A backup without a manifest is restored only when the user agrees to what cannot be checked.
    void aBackupWithoutAManifestAsksFirst()
    {
        const QString path = outside->filePath(u"unlisted.bak"_s);
        QVERIFY(BackupRestoreService().backupExecute(path, {}));
        QVERIFY(withoutEntry(path, "hozonix-manifest.json"));
        registerDocument(writeSourceFile(outside->path(), u"後.pdf"_s), {{u"後から"_s}});
        auto *restore = showPage<BackupRestoreAreaView>();
        // Declined in the first round, agreed to in the second. In both, the usual question gets
        // はい first and the one about the manifest comes as a second dialog. The refusal has to
        // come first, since after a finished restore the count would be 1 and could not show that
        // the data stayed.
        for (const QString &answer : {u"いいえ"_s, u"はい"_s}) {
            QTRY_VERIFY(restore->isEnabled() && !openDialog(&*window));
            typePath(restore, path);
            press(restore);
            QTRY_VERIFY(openDialog(&*window));
            QVERIFY(answerDialog(&*window, u"はい"_s));
            QTRY_VERIFY(openDialog(&*window)
                        && dialogText(openDialog(&*window), u"dialogMessage"_s).contains(u"内容の一覧（hozonix-manifest.json）がありません"_s));
            QVERIFY(answerDialog(&*window, answer));
            if (answer == u"いいえ"_s) {
                // The folder disappears some time after the answer, so it is waited for, and the
                // rows are counted once it has gone.
                QTRY_VERIFY(!QFileInfo::exists(DataFolders::restore()));
                QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 2);
            }
        }
        QTRY_VERIFY(openDialog(&*window) && dialogText(openDialog(&*window), u"dialogMessage"_s) == u"リストアの実行が完了しました。"_s);
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 1);
    }
};

// Supplies a main that runs the test slots with an application object, which widgets need. The moc
// file is included because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestBackupScreens)
#include "tst_backup_screens.moc"
