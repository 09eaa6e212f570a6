/*
 * Drives the page that registers a document, through real widgets and against a temporary data
 * root. A typical test drops a file, fills the shown tab, presses the register button and answers
 * the dialogs, then looks at the database and the stored files to see what was kept. init() gives
 * each test a new data root, source folder, fixed clock and open page, and cleanup() takes the
 * window down before the data root. Dialogs and the closing of the page come some time after a
 * click, so the tests poll for them with QTRY macros instead of checking at once.
 */
#include "presentation/forms/record_text_boxes.h"
#include "presentation/ui_kit/snack_bar.h"
#include "presentation/view/file_add_area/file_add_area_view.h"
#include "presentation/view/file_add_area/file_add_parameter_view.h"
#include "presentation/widgets/file_drop_area.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"
#include "utilities/clock.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Searches the whole widget tree under the page for the named text box and returns the line edit
// inside it. The name must belong to a TextBox on the page, since the result of the search is used
// without a check.
QLineEdit *field(QWidget *page, const QString &name)
{
    return page->findChild<TextBox *>(name)->entry();
}

} // namespace

class TestFileAddArea : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    // Holds the files a user would pick, apart from the data root, so a stored copy can't be
    // confused with its source. cleanup() leaves it alone; the next init() replaces it, which
    // deletes the old folder.
    std::optional<QTemporaryDir> sources;
    std::optional<QMainWindow> window;
    // Becomes null by itself once the page is deleted, so "!page" in a test means that the page
    // has closed.
    QPointer<FileAddAreaView> page;

    // Builds a new window with the page over an empty central widget. emplace() destroys an
    // earlier window first, along with whatever it still contains, so a test may call this again
    // after closing the page.
    void openPage()
    {
        window.emplace();
        window->setCentralWidget(new QWidget);
        window->resize(1280, 900);
        window->show();
        page = new FileAddAreaView;
        FullPage::open(window->centralWidget(), page);
    }

    // The date as the picker would leave it; the texts typed.
    void fillTab(const QString &supplier, const QString &money)
    {
        RegistrationForm &holder = page->form();
        // Tab indexes start at 0 and archive numbers at 1, so the first tab (index 0) is archive 1
        // and a tab just added behind it (index 1) is archive 2. The date goes to whichever tab is
        // current.
        holder.archive(page->findChild<FileAddParameterView *>()->tabBar()->currentIndex() + 1).archivesTradingDate =
            ArchivesTradingDate(QDateTime(QDate(2024, 1, 15), QTime()));
        // Gives the form a record rebuilt from its own, now with the date in it. This comes before
        // the typing, and field() searches for the boxes afterwards, so no box pointer from before
        // the replacement is used.
        holder.replace(FileInformationCreate(holder.record()));
        typeText(field(page, u"supliersName"_s), supplier);
        typeText(field(page, u"money"_s), money);
    }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        sources.emplace();
        // Registration dates and stored file names come from this time, so tests can expect exact
        // values such as folder 202402. It differs from the trading date in fillTab(), 15 January,
        // so a mix-up of the two would show.
        Clock::setFixed(QDateTime(QDate(2024, 2, 1), QTime(9, 0)));
        // Opened last, so that whatever the page reads as it starts comes from the new data root
        // and the fixed clock.
        openPage();
    }
    void cleanup()
    {
        // The page has to go while its data root still exists, hence the window is destroyed
        // first.
        window.reset();
        root.reset();
        // The fixed time is static and would outlast this test, so it is lifted here.
        Clock::setFixed(std::nullopt);
    }

    // Each row breaks one condition only. "notes.txt" has the bytes of a PDF, so its name must be
    // what gets it refused; "scan.pdf" has an accepted name but no bytes at all.
    void droppingChecksCountAndType_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QByteArray sample("%PDF-1.4 sample");
        QTest::newRow("not a document") << QStringList {u"notes.txt"_s} << sample << u"ファイルの登録"_s
                                        << u"対象外のファイルです。"_s;
        QTest::newRow("empty file") << QStringList {u"scan.pdf"_s} << QByteArray() << u"ファイルの登録"_s
                                    << u"ファイルの中身が空のため登録できません。"_s;
    }

    void droppingChecksCountAndType()
    {
        QFETCH(QStringList, names);
        QFETCH(QByteArray, content);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QStringList paths;
        for (const QString &name : names)
            paths << writeSourceFile(sources->path(), name, content);
        dropFiles(page->findChild<FileDropArea *>(), paths);
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), title);
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s), message);
        // A refused drop must leave the page as it was: no editing begun, the drop area still
        // there for another try, and neither button usable.
        QVERIFY(!page->form().record().isEditing);
        QVERIFY(page->findChild<FileDropArea *>());
        QVERIFY(!buttonWithText(page, u"ファイルと情報の登録"_s)->isEnabled());
        QVERIFY(!buttonWithText(page, u"選　択"_s)->isEnabled());
    }

    // A name with spaces, Japanese and an emoji, and a ".pdf" that is no PDF: the viewer says it
    // cannot show it, and the file is registered as the user gave it.
    void anyFileNameAndAFalsePdfAreRegisteredAsGiven()
    {
        const QString path = writeSourceFile(sources->path(), u"請求書 2024年 😀.pdf"_s, "not a pdf at all");
        dropFiles(page->findChild<FileDropArea *>(), {path});
        QCOMPARE(page->findChild<ChosenFileNameBox *>()->text(), u"請求書 2024年 😀.pdf"_s);
        // The chosen name is compared right after the drop, but the viewer's message may come
        // later and is polled for.
        QTRY_VERIFY(page->findChild<QLabel *>(u"viewerMessage"_s));
        QVERIFY(page->findChild<QLabel *>(u"viewerMessage"_s)->text().contains(u"PDFとして読めません"_s));
        fillTab(u"山田"_s, u"100"_s);
        QTest::mouseClick(buttonWithText(page, u"ファイルと情報の登録"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), u"登録完了"_s);
        // The database keeps the full source path as the original name, not just the last part of
        // it, so spaces, Japanese and the emoji must all come through unchanged.
        QCOMPARE(queryText(u"SELECT original_filename FROM physical_files"_s), path);
        // save_filename is relative to the data root. root->file() turns it into a full path, and
        // the stored copy must hold the same bytes as the source even though they are no PDF.
        QCOMPARE(fileContent(root->file(queryText(u"SELECT save_filename FROM physical_files"_s))), QByteArray("not a pdf at all"));
    }

    // The file is gone by the time the user registers it: a message, and nothing is stored.
    void aFileThatDisappearsBeforeRegisteringStopsWithAMessage()
    {
        const QString path = writeSourceFile(sources->path(), u"消える.pdf"_s);
        dropFiles(page->findChild<FileDropArea *>(), {path});
        fillTab(u"山田"_s, u"100"_s);
        // Deleted only after the drop was accepted, so the failure comes at registration and not
        // at the check of the dropped file.
        QVERIFY(QFile::remove(path));
        QTest::mouseClick(buttonWithText(page, u"ファイルと情報の登録"_s), Qt::LeftButton);
        // The check for a stored copy of it reads the file first.
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY2(dialogText(openDialog(&*window), u"dialogMessage"_s).contains(u"ファイルが見つかりません"_s),
                 qPrintable(dialogText(openDialog(&*window), u"dialogMessage"_s)));
        const QString database = root->file(u"current\\db\\hozonix.db"_s);
        // Either outcome counts as nothing stored: the database file was never made, or it exists
        // and its table has no rows. The file is tested first so that no query runs without a
        // database.
        QVERIFY(!QFileInfo::exists(database) || queryInteger(u"SELECT COUNT(*) FROM electric_files"_s) == 0);
        QVERIFY(page);
    }

    // After a failed registration the form is as the user left it: the second press stores the
    // document type still shown.
    void aRetryAfterAFailureStoresWhatIsShown()
    {
        // The file is renamed away and later back, not deleted, so the second press finds the same
        // path with the same content.
        const QString path = writeSourceFile(sources->path(), u"一度目は無い.pdf"_s);
        dropFiles(page->findChild<FileDropArea *>(), {path});
        fillTab(u"山田"_s, u"100"_s);
        auto *type = page->findChild<QComboBox *>(u"documentType"_s);
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);
        QTest::keyClick(type, Qt::Key_Down);
        QCOMPARE(type->currentText(), u"領収書"_s);
        QVERIFY(QFile::rename(path, path + u".away"_s));
        QTest::mouseClick(buttonWithText(page, u"ファイルと情報の登録"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"OK"_s));

        QVERIFY(QFile::rename(path + u".away"_s, path));
        // Looks the combo box up again instead of using the earlier pointer, so the check holds
        // even if the page built a new box after the failure.
        QTRY_COMPARE(page->findChild<QComboBox *>(u"documentType"_s)->currentText(), u"領収書"_s);
        QTest::mouseClick(buttonWithText(page, u"ファイルと情報の登録"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"OK"_s));
        // 領収書, reached by two presses of the Down key, is stored as document type 2. Another
        // number here would mean that the retry used something other than the type on display.
        QCOMPARE(queryInteger(u"SELECT document_type_id FROM archives"_s), 2);
    }

    // The type follows from the file name, as the content here is no JPEG. Once a file is
    // accepted, editing begins, the drop area disappears and the register button can be used.
    void aJpegIsAcceptedAsFileTypeTwo()
    {
        dropFiles(page->findChild<FileDropArea *>(), {writeSourceFile(sources->path(), u"photo.jpeg"_s, "not really a jpeg")});
        QCOMPARE(page->form().record().physicalFile.fileTypeId->value(), 2);
        QVERIFY(page->form().record().isEditing);
        QCOMPARE(page->findChild<ChosenFileNameBox *>()->text(), u"photo.jpeg"_s);
        QVERIFY(!page->findChild<FileDropArea *>());
        QVERIFY(buttonWithText(page, u"ファイルと情報の登録"_s)->isEnabled());
    }

    void aDocumentWithTwoTabsIsRegisteredInFullWidth()
    {
        dropFiles(page->findChild<FileDropArea *>(), {writeSourceFile(sources->path(), u"請求書.pdf"_s)});
        fillTab(u"ｶﾌﾞｼｷｶﾞｲｼｬABC"_s, u"10800"_s);
        QTest::mouseClick(buttonWithText(page, u"文書タブを追加"_s), Qt::LeftButton);
        // Fills the second tab, because adding a tab makes it the current one and fillTab() writes
        // to the current tab.
        fillTab(u"鈴木物産"_s, u"500"_s);
        QTest::mouseClick(buttonWithText(page, u"ファイルと情報の登録"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s),
                 u"選んだファイルと入力した情報を登録してもよろしいですか？"_s);
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), u"登録完了"_s);
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QTRY_VERIFY(!page);

        // The name is made from the first tab alone: trading date 2024-01-15, supplier and amount,
        // joined by hyphens, plus the extension. Half-width "ｶﾌﾞｼｷｶﾞｲｼｬABC" has become full-width
        // "カブシキガイシャＡＢＣ", while the digits of 10800 stay half-width.
        QCOMPARE(queryText(u"SELECT archive_filename FROM electric_files"_s), u"20240115-カブシキガイシャＡＢＣ-10800.pdf"_s);
        // The inner query puts the rows in id order before they are joined, so the expected text
        // doesn't depend on the order in which the database happens to return them.
        QCOMPARE(queryText(u"SELECT group_concat(suppliers_name) FROM (SELECT suppliers_name FROM archives ORDER BY id)"_s), u"カブシキガイシャＡＢＣ,鈴木物産"_s);
        QCOMPARE(queryText(u"SELECT group_concat(name) FROM suppliers"_s), u"カブシキガイシャＡＢＣ,鈴木物産"_s);
        // Comes from the fixed clock: 2024-02-01 09:00:00.000 gives the month folder 202402 and
        // the name 20240201090000000, which ends in three digits for the milliseconds.
        QCOMPARE(queryText(u"SELECT save_filename FROM physical_files"_s), u"current\\data\\202402\\20240201090000000.pdf"_s);
    }

    void aMissingSupplierOnAnotherTabStopsWithTheSnackBar()
    {
        dropFiles(page->findChild<FileDropArea *>(), {writeSourceFile(sources->path(), u"a.png"_s, "png")});
        fillTab(u"山田"_s, u"100"_s);
        QTest::mouseClick(buttonWithText(page, u"文書タブを追加"_s), Qt::LeftButton);
        auto *tabs = page->findChild<FileAddParameterView *>()->tabBar();
        // Goes back to the first, complete tab, so the check must cover tabs that aren't shown. A
        // check of the visible tab alone would let this registration go on to the question.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center()); // tab 2 is not on display
        QTest::mouseClick(buttonWithText(page, u"ファイルと情報の登録"_s), Qt::LeftButton);
        QTRY_VERIFY(window->findChild<SnackBar *>());
        QCOMPARE(window->findChild<SnackBar *>()->findChild<QLabel *>(u"snackBarMessage"_s)->text(),
                 u"必須項目で未入力の項目があります。"_s);
        QVERIFY(!openDialog(&*window));
    }

    void answeringNoStoresAndCopiesNothing()
    {
        dropFiles(page->findChild<FileDropArea *>(), {writeSourceFile(sources->path(), u"a.pdf"_s)});
        fillTab(u"山田"_s, u"100"_s);
        QTest::mouseClick(buttonWithText(page, u"ファイルと情報の登録"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"いいえ"_s));
        // There is no event to wait for when nothing is meant to happen. The short wait gives an
        // unwanted store the time to run and be seen by the checks below.
        QTest::qWait(50);
        QVERIFY(page);
        QVERIFY(!QFileInfo::exists(root->file(u"current\\data"_s)));
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 0);
        QCOMPARE(field(page, u"supliersName"_s)->text(), u"山田"_s);
    }

    // A stored document with the same bytes (its digest recorded at registration, or read for the
    // first time now, with progress) or with the same supplier, trading date and amount is named
    // before anything is stored; "いいえ" stores nothing, "はい" goes on to the usual question.
    void aPossibleDuplicateIsNamedBeforeStoring_data()
    {
        // The amount decides which match is possible. The stored document has 100, so 999 with
        // equal bytes can match by content only, while 100 with other bytes can match by supplier,
        // date and amount only.
        QTest::addColumn<bool>("sameBytes");
        QTest::addColumn<bool>("digestsKeptBefore");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("reason");
        QTest::newRow("same file") << true << true << u"999"_s << u"（同じファイル）"_s;
        QTest::newRow("same file, stored before digests") << true << false << u"999"_s << u"（同じファイル）"_s;
        QTest::newRow("same supplier, date and amount") << false << true << u"100"_s << u"（同じ取引先・取引日・金額）"_s;
    }

    void aPossibleDuplicateIsNamedBeforeStoring()
    {
        QFETCH(bool, sameBytes);
        QFETCH(bool, digestsKeptBefore);
        QFETCH(QString, money);
        QFETCH(QString, reason);
        const QString stored = writeSourceFile(sources->path(), u"stored.pdf"_s, "%PDF-1.4 invoice 4711");
        registerDocument(stored, {SampleTab {u"山田"_s, 100, QDate(2024, 1, 15), u"文具"_s}});
        // Leaves the document stored but without its digest, so the duplicate check has to read
        // the stored file itself.
        if (!digestsKeptBefore)
            executeSql(u"DELETE FROM file_hashes"_s);
        const QString chosen = writeSourceFile(sources->path(), u"chosen.pdf"_s,
                                               sameBytes ? QByteArray("%PDF-1.4 invoice 4711") : QByteArray("%PDF-1.4 other"));

        dropFiles(page->findChild<FileDropArea *>(), {chosen});
        fillTab(u"山田"_s, money);
        QTest::mouseClick(buttonWithText(page, u"ファイルと情報の登録"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), u"重複の確認"_s);
        const QString message = dialogText(openDialog(&*window), u"dialogMessage"_s);
        QVERIFY2(message.contains(u"・ID 1　登録日 2024/02/01"_s % reason % u"\n　取引先 山田　商品名 文具"_s), qPrintable(message));
        // One digest, that of the stored document: either kept from its registration or, where the
        // test deleted it, written again by this check. The chosen file has none, as it isn't
        // registered yet.
        QCOMPARE(queryInteger(u"SELECT count(*) FROM file_hashes"_s), 1);
        QVERIFY(answerDialog(&*window, u"いいえ"_s));
        QTest::qWait(50);
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 1);
        QCOMPARE(QDir(root->file(u"current\\data\\202402"_s)).entryList(QDir::Files).size(), 1);

        // The same page is used again after "いいえ". This time three dialogs follow one another: the
        // duplicate warning, the usual question and the report of success.
        QTest::mouseClick(buttonWithText(page, u"ファイルと情報の登録"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s), u"選んだファイルと入力した情報を登録してもよろしいですか？"_s);
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), u"登録完了"_s);
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 2);
        // The second document gets a digest row of its own, even when its bytes equal those of the
        // first.
        QCOMPARE(queryInteger(u"SELECT count(*) FROM file_hashes"_s), 2);
    }

    // What was dropped and typed goes with the page: the next one starts empty.
    void cancelClearsTheRecord()
    {
        dropFiles(page->findChild<FileDropArea *>(), {writeSourceFile(sources->path(), u"a.pdf"_s)});
        typeText(field(page, u"supliersName"_s), u"山田"_s);
        QTest::mouseClick(buttonWithText(page, u"キャンセル"_s), Qt::LeftButton);
        // Waits for the old page to be gone before openPage() puts a new one into the same
        // pointer; otherwise its closing would go unchecked.
        QTRY_VERIFY(!page);
        openPage();
        QVERIFY(!page->form().record().physicalFile.originalFilename);
        QCOMPARE(page->findChild<ChosenFileNameBox *>()->text(), QString());
        QCOMPARE(field(page, u"supliersName"_s)->text(), QString());
        QVERIFY(page->findChild<FileDropArea *>());
    }
};


QTEST_MAIN(TestFileAddArea)
#include "tst_file_add_area.moc"
