#include "application/intake/intake_folder.h"
#include "application/intake/pending_documents.h"
#include "application/services/reading/document_reader.h"
#include "invoice_set/invoice_set.h"
#include "presentation/documents/e_invoice_viewer.h"
#include "support/sample_e_invoices.h"
#include "presentation/ui_kit/full_page.h"
#include "presentation/ui_kit/snack_bar.h"
#include "presentation/view/app_main/app_main_view.h"
#include "presentation/view/file_add_area/file_add_area_view.h"
#include "presentation/view/file_add_area/pending_list_panel.h"
#include "presentation/widgets/file_drop_area.h"
#include "presentation/widgets/text_box.h"
#include "presentation/documents/mail_viewer.h"
#include "support/sample_documents.h"
#include "support/sample_mails.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"
#include "utilities/clock.h"
#include "utilities/data_folders.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

PendingDocuments &pending()
{
    return PendingDocuments::instance();
}

QStringList listedNames()
{
    QStringList names;
    for (int row = 0; row < pending().rowCount(); ++row)
        names << pending().at(row).name();
    return names;
}

QString stateOf(const QString &name)
{
    for (int row = 0; row < pending().rowCount(); ++row) {
        if (pending().at(row).name() == name)
            return pending().at(row).stateText();
    }
    return u"(not listed)"_s;
}

// The file in the form of the registration page on screen.
QString shownFile()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *page = top->findChild<FileAddAreaView *>()) {
            const auto &original = page->form().record().physicalFile.originalFilename;
            return original ? QFileInfo(original->value()).fileName() : QString();
        }
    }
    return QString();
}

QString snackBarText(QWidget *window)
{
    auto *bar = window->findChild<SnackBar *>();
    return bar ? bar->findChild<QLabel *>(u"snackBarMessage"_s)->text() : QString();
}

QString writeFile(const QString &path, const QByteArray &content = "%PDF-1.4 sample")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestPendingDocuments : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> sources;
    std::optional<QMainWindow> window;
    QPointer<FileAddAreaView> page;

    void openPage()
    {
        page = new FileAddAreaView;
        FullPage::open(window->centralWidget(), page);
    }

    QListView *list() { return page->findChild<QListView *>(u"pendingList"_s); }

    void clickRow(const QString &name)
    {
        const QModelIndex at = pending().index(pending().rowOf(sources->filePath(name)));
        QVERIFY(at.isValid());
        list()->scrollTo(at);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(at).center());
    }

    // The date as the picker would leave it; the texts typed.
    void fill(const QString &supplier, const QString &money)
    {
        RegistrationForm &holder = page->form();
        holder.archive(1).archivesTradingDate = ArchivesTradingDate(QDateTime(QDate(2026, 11, 30), QTime()));
        holder.replace(FileInformationCreate(holder.record()));
        typeText(page->findChild<TextBox *>(u"supliersName"_s)->entry(), supplier);
        typeText(page->findChild<TextBox *>(u"money"_s)->entry(), money);
    }

    void pressRegister() { QTest::keyClick(page, Qt::Key_Return, Qt::ControlModifier); }

    void useIntakeFolder(const QString &folder)
    {
        IntakeFolder::setConfiguredPath(folder);
        IntakeFolder::instance().restart();
    }

private Q_SLOTS:
    // The reading sets' dates are recent only while the calendar is held near them.
    void initTestCase() { Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 0))); }
    void cleanupTestCase() { Clock::setFixed(std::nullopt); }

    void init()
    {
        root.emplace();
        sources.emplace();
        IntakeFolder::instance().setIntervals(400, 60000);
        // The mail inbox follows the data root, as the window's does.
        IntakeFolder::mailInbox().restart();
        window.emplace();
        window->setCentralWidget(new QWidget);
        window->resize(1280, 900);
        window->show();
        openPage();
    }

    void cleanup()
    {
        window.reset();
        useIntakeFolder({});
        QTRY_VERIFY(!pending().isListing());
        while (pending().rowCount() > 0)
            pending().remove(pending().at(0).path);
        root.reset();
    }

    // Files and folders dropped together: registrable files once each, a folder's files below it
    // but not in hidden folders, and what cannot be registered named in one message.
    void severalFilesAndAFolderJoinTheListOnceEach()
    {
        const QString a = writeFile(sources->filePath(u"a.pdf"_s));
        const QString b = writeFile(sources->filePath(u"b.pdf"_s), "other");
        const QString notes = writeFile(sources->filePath(u"notes.txt"_s));
        const QString folder = sources->filePath(u"スキャン"_s);
        writeFile(folder % u"/c.png"_s, "png");
        writeFile(folder % u"/d.jpg"_s, "jpg");
        writeFile(folder % u"/upper.PDF"_s, "a scanner's capitals are taken");
        writeFile(folder % u"/sub/f.pdf"_s, "sub");
        writeFile(folder % u"/.hidden/e.pdf"_s, "hidden");
        writeFile(folder % u"/empty.pdf"_s, {});
        writeFile(folder % u"/readme.txt"_s);
        // Deeper than the stored original name can be long.
        const QString deep = folder % u"/"_s % QString(80, u'深') % u"/"_s % QString(80, u'層') % u"/"_s % QString(80, u'下');
        writeFile(deep % u"/deep.pdf"_s, "deep");

        dropFiles(page->findChild<FileDropArea *>(), {a, b, notes, folder, a});
        QTRY_VERIFY(openDialog(&*window));
        QTRY_VERIFY(!pending().isListing());
        const QString refused = dialogText(openDialog(&*window), u"dialogMessage"_s);
        QVERIFY2(refused.contains(u"notes.txt：対象外のファイルです。"_s), qPrintable(refused));
        QVERIFY2(refused.contains(u"deep.pdf："_s), qPrintable(refused));
        QVERIFY(answerDialog(&*window, u"OK"_s) || answerDialog(&*window, u"閉じる"_s));
        QTRY_VERIFY(!pending().isListing());
        QStringList names = listedNames();
        std::sort(names.begin(), names.end());
        QCOMPARE(names, (QStringList {u"a.pdf"_s, u"b.pdf"_s, u"c.png"_s, u"d.jpg"_s, u"f.pdf"_s, u"upper.PDF"_s}));
        QCOMPARE(page->findChild<QLabel *>(u"pendingCount"_s)->text(), u"取り込み待ち 6件"_s);
        QCOMPARE(shownFile(), u"a.pdf"_s);

        // Dropped again on the list: still once.
        dropFiles(page->findChild<PendingListPanel *>(), {b, folder});
        QTRY_VERIFY(!pending().isListing());
        QCOMPARE(pending().rowCount(), 6);
    }

    // The document the user chooses is read at once: the reading of another, here one that hangs
    // the reader, gives way to it and waits for its turn again.
    void theChosenDocumentDoesNotWaitBehindAnother()
    {
        useTestReader(5, 5);
        const QString hang = withReaderMarker(writePdf(sources->filePath(u"hang.pdf"_s)), "reader-hang-load");
        const QString good = writePdf(sources->filePath(u"good.pdf"_s));
        dropFiles(page->findChild<FileDropArea *>(), {hang, good});
        QTRY_COMPARE(listedNames(), (QStringList {u"hang.pdf"_s, u"good.pdf"_s}));
        QCOMPARE(shownFile(), u"hang.pdf"_s);
        QTest::qWait(1000); // the reader hangs on hang.pdf now

        QElapsedTimer waited;
        waited.start();
        clickRow(u"good.pdf"_s);
        QTRY_VERIFY_WITH_TIMEOUT(stateOf(u"good.pdf"_s) != u"読み取り中"_s, 5000);
        // Well before the hanging reading would have been killed (10 s after it began).
        QVERIFY2(waited.elapsed() < 5000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(stateOf(u"hang.pdf"_s), u"読み取り中"_s);
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(u"hang.pdf"_s), u"読み取りできません"_s, 20000);
        DocumentReader::setProgram({});
    }

    // A file in the form joins the list first, with what was typed for it, when more files come.
    void aFileInTheFormHeadsTheListWhenMoreArrive()
    {
        const QString first = writeFile(sources->filePath(u"first.pdf"_s));
        dropFiles(page->findChild<FileDropArea *>(), {first});
        QTRY_COMPARE(shownFile(), u"first.pdf"_s);
        QVERIFY(page->findChild<PendingListPanel *>()->isHidden());
        typeText(page->findChild<TextBox *>(u"supliersName"_s)->entry(), u"先に入力"_s);

        // More files dropped on the page: the shown one heads the list and keeps what was typed.
        const QString second = writeFile(sources->filePath(u"second.pdf"_s), "2");
        const QString third = writeFile(sources->filePath(u"third.pdf"_s), "3");
        dropFiles(page, {second, third});
        QTRY_COMPARE(listedNames(), (QStringList {u"first.pdf"_s, u"second.pdf"_s, u"third.pdf"_s}));
        QVERIFY(page->findChild<PendingListPanel *>()->isVisible());
        QCOMPARE(shownFile(), u"first.pdf"_s);
        clickRow(u"third.pdf"_s);
        QCOMPARE(shownFile(), u"third.pdf"_s);
        QCOMPARE(page->findChild<TextBox *>(u"supliersName"_s)->text(), QString());
        clickRow(u"first.pdf"_s);
        QCOMPARE(page->findChild<TextBox *>(u"supliersName"_s)->text(), u"先に入力"_s);

        // Closing the page keeps the list; the page opens on it again.
        QTest::mouseClick(buttonWithText(page, u"キャンセル"_s), Qt::LeftButton);
        QTRY_VERIFY(!page);
        QCOMPARE(pending().pendingCount(), 3);
        openPage();
        QCOMPARE(shownFile(), u"first.pdf"_s);
        QCOMPARE(page->findChild<TextBox *>(u"supliersName"_s)->text(), u"先に入力"_s);
    }

    // Several files chosen in the real file dialog of the drop area.
    void theFileDialogTakesSeveralFiles()
    {
        writeFile(sources->filePath(u"請求書1.pdf"_s), "1");
        writeFile(sources->filePath(u"請求書2.pdf"_s), "2");
        QTest::mouseClick(page->findChild<QPushButton *>(u"chooseFilesButton"_s), Qt::LeftButton);
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = visibleFileDialog()));
        dialog->setDirectory(sources->path());
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(u"\"請求書1.pdf\" \"請求書2.pdf\""_s);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open), Qt::LeftButton);
        QTRY_COMPARE(listedNames(), (QStringList {u"請求書1.pdf"_s, u"請求書2.pdf"_s}));
        QCOMPARE(shownFile(), u"請求書1.pdf"_s);
    }

    // A folder typed into the real folder dialog, key by key as a user types it.
    void theFolderDialogTakesAFolder()
    {
        const QString folder = sources->filePath(u"inbox"_s);
        writeFile(folder % u"/請求書.pdf"_s, "1");
        QTest::mouseClick(page->findChild<QPushButton *>(u"chooseFolderButton"_s), Qt::LeftButton);
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = visibleFileDialog()));
        // The dialog is the active window, as on a desktop: typing in it moves its selection along.
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClicks(name, folder);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open), Qt::LeftButton);
        QTRY_COMPARE(listedNames(), QStringList {u"請求書.pdf"_s});
    }

    // Ten thousand files: the list grows in batches while the window goes on answering.
    void aFolderOfTenThousandFilesIsListedInBatches()
    {
        const QString folder = sources->filePath(u"many"_s);
        QDir().mkpath(folder);
        for (int i = 0; i < 10000; ++i)
            writeFile(folder % u"/"_s % QString::number(i).rightJustified(5, u'0') % u".pdf"_s, "x");
        dropFiles(page->findChild<FileDropArea *>(), {folder});
        QVERIFY(pending().rowCount() < 10000);
        QVERIFY(pending().isListing());
        std::optional<bool> listingWhenAnswered;
        QTimer::singleShot(0, this, [&listingWhenAnswered] { listingWhenAnswered = pending().isListing(); });
        QTRY_VERIFY(listingWhenAnswered);
        QVERIFY(*listingWhenAnswered);
        QTRY_VERIFY_WITH_TIMEOUT(!pending().isListing(), 60000);
        QCOMPARE(pending().rowCount(), 10000);
        QCOMPARE(page->findChild<QLabel *>(u"pendingCount"_s)->text(), u"取り込み待ち 10000件"_s);
    }

    // Each document's state as it is read; a document checked with a glance and Ctrl+Enter, the next
    // one shown; one excluded; the last registered closes the page.
    void documentsAreReadAndRegisteredOneAfterAnother()
    {
        const invoice_set::InvoiceSample sample = invoice_set::samples(1).constFirst();
        const QString invoice = sources->filePath(u"invoice.pdf"_s);
        invoice_set::writeTextPdf(sample, invoice);
        const QString blank = writePdf(sources->filePath(u"blank.pdf"_s));
        const QString broken = writeFile(sources->filePath(u"broken.pdf"_s), "%PDF-1.7\n1 0 obj <<");
        dropFiles(page->findChild<FileDropArea *>(), {invoice, blank, broken});
        QTRY_VERIFY_WITH_TIMEOUT(pending().readCount() == 3, 60000);
        QCOMPARE(stateOf(u"invoice.pdf"_s), u"候補あり"_s);
        QCOMPARE(stateOf(u"blank.pdf"_s), u"要入力"_s);
        QCOMPARE(stateOf(u"broken.pdf"_s), u"読み取りできません"_s);
        QVERIFY(pending().at(0).suggestionLine().contains(QLocale(QLocale::Japanese).toString(sample.total)));
        QVERIFY(!page->findChild<QLabel *>(u"pendingProgress"_s)->isVisible());

        // The chosen document shows what was read from it.
        QCOMPARE(shownFile(), u"invoice.pdf"_s);
        const Archive &first = page->form().record().archives.first();
        QCOMPARE(first.archivesTradingDate->value().date(), sample.issued);
        QCOMPARE(first.archivesMoney->value(), sample.total);
        clickRow(u"broken.pdf"_s);
        QVERIFY(page->findChild<QLabel *>(u"readingState"_s)->isVisible());
        QCOMPARE(page->findChild<QLabel *>(u"readingState"_s)->text(), u"読み取りできません"_s);
        clickRow(u"invoice.pdf"_s);

        pressRegister();
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_COMPARE(stateOf(u"invoice.pdf"_s), u"登録済み"_s);
        QCOMPARE(snackBarText(&*window), u"「invoice.pdf」を登録しました。"_s);
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 1);
        QCOMPARE(shownFile(), u"blank.pdf"_s);
        QCOMPARE(page->findChild<QLabel *>(u"pendingCount"_s)->text(), u"取り込み待ち 2件"_s);

        // A registered document is not shown again for registering.
        clickRow(u"invoice.pdf"_s);
        QCOMPARE(shownFile(), u"blank.pdf"_s);

        clickRow(u"broken.pdf"_s);
        QTest::mouseClick(page->findChild<QPushButton *>(u"excludeButton"_s), Qt::LeftButton);
        QCOMPARE(stateOf(u"broken.pdf"_s), u"(not listed)"_s);
        QVERIFY(QFile::exists(broken)); // excluded, not deleted
        QCOMPARE(shownFile(), u"blank.pdf"_s);

        fill(u"手入力商事"_s, u"500"_s);
        pressRegister();
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s), u"取り込み待ちの文書をすべて登録しました。"_s);
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QTRY_VERIFY(!page);
        QCOMPARE(pending().rowCount(), 0);
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 2);
    }

    // Once every listed document is excluded, the page is the one-file page again: a file dropped
    // alone is registered on its own, as before there was a list.
    void aFileDroppedAloneAfterTheListIsEmptiedIsRegisteredAlone()
    {
        const QString a = writeFile(sources->filePath(u"a.pdf"_s));
        const QString b = writeFile(sources->filePath(u"b.pdf"_s), "other");
        dropFiles(page->findChild<FileDropArea *>(), {a, b});
        QTRY_COMPARE(pending().pendingCount(), 2);
        for (const QString &name : {u"a.pdf"_s, u"b.pdf"_s}) {
            clickRow(name);
            QTest::mouseClick(page->findChild<QPushButton *>(u"excludeButton"_s), Qt::LeftButton);
        }
        QTRY_COMPARE(pending().rowCount(), 0);
        QTRY_VERIFY(!list()->isVisible());

        const QString alone = writeFile(sources->filePath(u"alone.pdf"_s), "alone");
        QTRY_VERIFY(page->findChild<FileDropArea *>());
        dropFiles(page->findChild<FileDropArea *>(), {alone});
        QTRY_COMPARE(shownFile(), u"alone.pdf"_s);
        QCOMPARE(pending().rowCount(), 0);
        fill(u"単独商事"_s, u"700"_s);
        auto *registerButton = page->findChild<QPushButton *>(u"registerButton"_s);
        QVERIFY(registerButton->isEnabled());
        QTest::mouseClick(registerButton, Qt::LeftButton);
        QTRY_VERIFY2(openDialog(&*window), qPrintable(snackBarText(&*window)));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY(openDialog(&*window) && dialogText(openDialog(&*window), u"dialogMessage"_s) != QString());
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s), u"ファイルとデータの登録が完了しました。"_s);
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 1);
    }

    // The duplicate question also names pending documents of the same bytes or the same trade; a file
    // changed or gone since it was listed is refused with its name, and nothing is stored.
    void pendingDocumentsAreComparedAndCheckedBeforeStoring()
    {
        const QString a = writeFile(sources->filePath(u"a.pdf"_s), "same bytes");
        writeFile(sources->filePath(u"copy of a.pdf"_s), "same bytes");
        const QString c = writeFile(sources->filePath(u"c.pdf"_s), "c");
        const QString d = writeFile(sources->filePath(u"d.pdf"_s), "d");
        dropFiles(page->findChild<FileDropArea *>(), {a, sources->filePath(u"copy of a.pdf"_s), c, d});
        QTRY_VERIFY_WITH_TIMEOUT(pending().readCount() == 4, 60000);

        fill(u"山田商事"_s, u"1200"_s);
        pressRegister();
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), u"重複の確認"_s);
        QVERIFY(dialogText(openDialog(&*window), u"dialogMessage"_s).contains(u"・取り込み待ち「copy of a.pdf」（同じファイル）"_s));
        QVERIFY(answerDialog(&*window, u"いいえ"_s));

        // What was entered for a.pdf makes d.pdf with the same trade a lookalike.
        clickRow(u"d.pdf"_s);
        fill(u"山田商事"_s, u"1200"_s);
        pressRegister();
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(dialogText(openDialog(&*window), u"dialogMessage"_s).contains(u"・取り込み待ち「a.pdf」（同じ取引先・取引日・金額）"_s));
        QVERIFY(answerDialog(&*window, u"いいえ"_s));

        // A document stored before: Ctrl+Enter pressed twice leaves the question asked, not answered.
        registerDocument(writeFile(sources->filePath(u"stored.pdf"_s), "c"), {SampleTab {}});
        clickRow(u"c.pdf"_s);
        fill(u"別商店"_s, u"300"_s);
        pressRegister();
        QTRY_VERIFY(openDialog(&*window));
        pressRegister();
        QTest::keyClick(openDialog(&*window), Qt::Key_Return, Qt::ControlModifier);
        QTest::qWait(50);
        QVERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), u"重複の確認"_s);
        QVERIFY(dialogText(openDialog(&*window), u"dialogMessage"_s).contains(u"（同じファイル）"_s));
        QVERIFY(answerDialog(&*window, u"いいえ"_s));
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 1);

        writeFile(c, "c, changed after it was listed");
        pressRegister();
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s),
                 u"「c.pdf」は一覧に入れた後で変更されたか、見つからなくなりました。登録していません。"_s);
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QCOMPARE(pending().find(c)->size, qint64(QFileInfo(c).size())); // listed anew as it is now

        QVERIFY(QFile::remove(c));
        QTRY_VERIFY_WITH_TIMEOUT(pending().readCount() == 4, 60000);
        pressRegister();
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(dialogText(openDialog(&*window), u"dialogMessage"_s).startsWith(u"「c.pdf」"_s));
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QCOMPARE(stateOf(u"c.pdf"_s), u"(not listed)"_s);
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 1); // the one stored above
    }

    // A scanner saving into the intake folder while the program runs: complete files join the list
    // once each, a file still being written waits, registered and excluded files move into their
    // subfolders, a deleted one leaves the list.
    void theIntakeFolderFeedsTheList()
    {
        const QString intake = sources->filePath(u"intake"_s);
        writeFile(intake % u"/scan1.pdf"_s, "scan 1");
        writeFile(intake % u"/notes.txt"_s, "not a document");
        writeFile(intake % u"/登録済み/scan1.pdf"_s, "an earlier scan of the same name");
        useIntakeFolder(intake);
        QTRY_COMPARE(listedNames(), QStringList {u"scan1.pdf"_s});

        // Written slowly: not taken while its size grows.
        QFile slow(intake % u"/scan2.pdf"_s);
        QVERIFY(slow.open(QIODevice::WriteOnly));
        for (int i = 0; i < 30; ++i) {
            slow.write(QByteArray(1000, 'x'));
            slow.flush();
            QTest::qWait(40);
            QCOMPARE(pending().rowCount(), 1);
        }
        slow.close();
        writeFile(intake % u"/scan3.pdf"_s, "scan 3");
        QTRY_COMPARE(listedNames(), (QStringList {u"scan1.pdf"_s, u"scan2.pdf"_s, u"scan3.pdf"_s}));
        QCOMPARE(pending().at(1).size, qint64(30000));

        // The open page takes up the first document that came in.
        QCOMPARE(shownFile(), u"scan1.pdf"_s);
        fill(u"山田商事"_s, u"1000"_s);
        pressRegister();
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_COMPARE(stateOf(u"scan1.pdf"_s), u"登録済み"_s);
        QVERIFY(!QFile::exists(intake % u"/scan1.pdf"_s));
        QCOMPARE(fileContent(intake % u"/登録済み/scan1 (2).pdf"_s), QByteArray("scan 1"));
        QCOMPARE(fileContent(intake % u"/登録済み/scan1.pdf"_s), QByteArray("an earlier scan of the same name"));

        QCOMPARE(shownFile(), u"scan2.pdf"_s);
        QTest::mouseClick(page->findChild<QPushButton *>(u"excludeButton"_s), Qt::LeftButton);
        QCOMPARE(fileContent(intake % u"/除外/scan2.pdf"_s).size(), 30000);
        QCOMPARE(shownFile(), u"scan3.pdf"_s);

        // Deleted from the folder while pending: it leaves the list and the form.
        QVERIFY(QFile::remove(intake % u"/scan3.pdf"_s));
        QTRY_COMPARE(stateOf(u"scan3.pdf"_s), u"(not listed)"_s);
        QCOMPARE(shownFile(), QString());
        // Moved files are not taken again.
        QTest::qWait(1000);
        QCOMPARE(listedNames(), QStringList {u"scan1.pdf"_s});
    }

    // A mail saved into the intake folder: its two invoices wait as documents of their own, with
    // the mail they came in; the first is registered with the mail kept beside it, the second
    // excluded, and then the mail moves into "登録済み" and the copies taken out of it go.
    void aSavedMailBringsItsAttachments()
    {
        const invoice_set::InvoiceSample sample = invoice_set::samples(1).constFirst();
        const QString invoice = sources->filePath(u"invoice.pdf"_s);
        invoice_set::writeTextPdf(sample, invoice);
        const QString statement = writePdf(sources->filePath(u"statement.pdf"_s), 2);
        const QByteArray mail = mail::invoiceMail("=?UTF-8?B?5bGx55Sw5ZWG5LqL?= <seikyu@yamada.example>", u"12月分のご請求"_s,
                                                  { { u"請求書.pdf"_s, fileContent(invoice) }, { u"明細書.pdf"_s, fileContent(statement) } });
        const QString intake = sources->filePath(u"intake"_s);
        writeFile(intake % u"/invoice.eml"_s, mail);
        useIntakeFolder(intake);
        QTRY_COMPARE_WITH_TIMEOUT(listedNames(), (QStringList { u"01 請求書.pdf"_s, u"02 明細書.pdf"_s }), 30000);
        QVERIFY(pending().at(0).mail);
        QCOMPARE(pending().at(0).mail->subject, u"12月分のご請求"_s);
        QTRY_COMPARE_WITH_TIMEOUT(pending().readCount(), 2, 60000);

        QCOMPARE(shownFile(), u"01 請求書.pdf"_s);
        auto *origin = page->findChild<QLabel *>(u"mailOrigin"_s);
        QVERIFY(origin->isVisible());
        QVERIFY2(origin->text().contains(u"山田商事 <seikyu@yamada.example>"_s) && origin->text().contains(u"12月分のご請求"_s),
                 qPrintable(origin->text()));
        auto *keepMail = page->findChild<QCheckBox *>(u"keepMailBox"_s);
        QVERIFY(keepMail->isVisible());
        keepMail->setChecked(true);
        QCOMPARE(page->form().record().archives.first().archivesMoney->value(), sample.total);
        pressRegister();
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_COMPARE(stateOf(u"01 請求書.pdf"_s), u"登録済み"_s);
        // The attachment, and the mail byte for byte, each a document with where it came from.
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 2);
        QCOMPARE(queryText(u"SELECT attachment_name FROM mail_origins m JOIN physical_files p ON p.electric_file_id = m.electric_file_id"
                           " WHERE p.filetype_id = 1"_s),
                 u"請求書.pdf"_s);
        QCOMPARE(queryText(u"SELECT from_address FROM mail_origins m JOIN physical_files p ON p.electric_file_id = m.electric_file_id"
                           " WHERE p.filetype_id = 4 AND m.attachment_name = ''"_s),
                 u"seikyu@yamada.example"_s);
        const QString storedMail = queryText(u"SELECT save_filename FROM physical_files WHERE filetype_id = 4"_s);
        QCOMPARE(fileContent(root->path() % u'/' % QString(storedMail).replace(u'\\', u'/')), mail);
        QVERIFY(queryText(u"SELECT changes FROM document_history WHERE kind = 'registration' LIMIT 1"_s).contains(u"seikyu@yamada.example"_s));
        // One of its documents still waits: the mail stays where it was.
        QVERIFY(QFile::exists(intake % u"/invoice.eml"_s));

        QCOMPARE(shownFile(), u"02 明細書.pdf"_s);
        QTest::mouseClick(page->findChild<QPushButton *>(u"excludeButton"_s), Qt::LeftButton);
        QCOMPARE(fileContent(intake % u"/登録済み/invoice.eml"_s), mail);
        QVERIFY(!QFile::exists(intake % u"/invoice.eml"_s));
        QTRY_VERIFY(!QDir(root->path() % u"/mail-parts"_s).exists() || QDir(root->path() % u"/mail-parts"_s).isEmpty());

        // The next mail from the sender: its document is suggested the supplier chosen before.
        const QString blank = writePdf(sources->filePath(u"blank.pdf"_s), 3);
        writeFile(sources->filePath(u"next.eml"_s),
                  mail::invoiceMail("seikyu@yamada.example", u"1月分のご請求"_s, { { u"請求書.pdf"_s, fileContent(blank) } }));
        dropFiles(page->findChild<PendingListPanel *>(), { sources->filePath(u"next.eml"_s) });
        const auto last = [] { return &pending().at(pending().rowCount() - 1); };
        QTRY_VERIFY_WITH_TIMEOUT(last()->mail && last()->mail->subject == u"1月分のご請求"_s
                                     && last()->state != PendingDocument::State::reading,
                                 60000);
        const PendingDocument *next = last();
        QVERIFY(next->suggestions && next->suggestions->supplier);
        QCOMPARE(*next->suggestions->supplier, page->form().record().archives.first().archivesSupliersName->value());
    }

    // A mail that cannot be read waits as itself, saying why; excluded from the intake folder, it
    // moves into "除外" and nothing of it is left in the data root.
    void anUnreadableMailSaysWhyAndCanBeExcluded()
    {
        const QString intake = sources->filePath(u"intake"_s);
        QByteArray deep = "From: a@example.jp\r\nSubject: deep\r\nMIME-Version: 1.0\r\n";
        for (int depth = 0; depth < 2000; ++depth)
            deep += "Content-Type: multipart/mixed; boundary=\"b" + QByteArray::number(depth) + "\"\r\n\r\n--b"
                + QByteArray::number(depth) + "\r\n";
        writeFile(intake % u"/deep.eml"_s, deep);
        useIntakeFolder(intake);
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(u"deep.eml"_s), u"読み取りできません"_s, 30000);
        QVERIFY2(pending().at(0).failure.contains(u"部分が多すぎます"_s), qPrintable(pending().at(0).failure));
        QCOMPARE(shownFile(), u"deep.eml"_s);
        QCOMPARE(page->findChild<QLabel *>(u"readingState"_s)->text(), u"読み取りできません"_s);
        QTest::mouseClick(page->findChild<QPushButton *>(u"excludeButton"_s), Qt::LeftButton);
        QCOMPARE(fileContent(intake % u"/除外/deep.eml"_s), deep);
        QCOMPARE(pending().rowCount(), 0);
        QVERIFY(!QDir(root->path() % u"/mail-parts"_s).exists() || QDir(root->path() % u"/mail-parts"_s).isEmpty());
    }

    // A mail the mailbox fetch saved into the data root's mail inbox joins the list like one of the
    // intake folder; once its attachment is registered the mail moves into the inbox's 登録済み.
    void aFetchedMailWaitsInTheMailInbox()
    {
        const QString statement = writePdf(sources->filePath(u"statement.pdf"_s), 3);
        const QByteArray mail = mail::invoiceMail("billing@example.jp", u"ご請求"_s, { { u"請求書.pdf"_s, fileContent(statement) } });
        const QString inbox = DataFolders::mailInbox();
        QVERIFY(QDir().mkpath(inbox));
        // Written as the fetch writes it: whole, then named.
        writeFile(inbox % u"/.3f2a9c01-7-1.eml.part"_s, mail);
        QVERIFY(QFile::rename(inbox % u"/.3f2a9c01-7-1.eml.part"_s, inbox % u"/3f2a9c01-7-1.eml"_s));
        IntakeFolder::mailInbox().restart();
        QTRY_COMPARE_WITH_TIMEOUT(listedNames(), QStringList { u"01 請求書.pdf"_s }, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(pending().readCount(), 1, 60000);
        fill(u"請求商事"_s, u"1100"_s);
        pressRegister();
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_COMPARE(fileContent(inbox % u"/登録済み/3f2a9c01-7-1.eml"_s), mail);
        QVERIFY(!QFile::exists(inbox % u"/3f2a9c01-7-1.eml"_s));
        QCOMPARE(queryText(u"SELECT from_address FROM mail_origins"_s), u"billing@example.jp"_s);
    }

    // An e-invoice dropped: its values come from its data, marked as such; it is shown as an
    // invoice with its own figures checked and its XML one press away; it is stored byte for byte.
    void anEInvoiceIsRegisteredFromItsData()
    {
        test::e_invoice::Invoice sample = test::e_invoice::oneLine();
        sample.lines[0].deliveryNote = u"DN-1228"_s;
        sample.lines[0].deliveredOn = u"2026-12-28"_s;
        const QByteArray xml = test::e_invoice::xml(sample);
        const QString path = writeFile(sources->filePath(u"invoice.xml"_s), xml);
        dropFiles(page->findChild<FileDropArea *>(), { path });
        QTRY_COMPARE(shownFile(), u"invoice.xml"_s);
        QTRY_VERIFY_WITH_TIMEOUT(page->form().record().archives.first().archivesMoney, 30000);
        QCOMPARE(page->form().record().archives.first().archivesMoney->value(), 1210);
        const Archive &first = page->form().record().archives.first();
        QCOMPARE(first.archivesTradingDate->value().date(), QDate(2027, 1, 4));
        QCOMPARE(first.archivesSupliersName->value(), u"株式会社山田商事"_s);
        QCOMPARE(first.archivesRemarks->value(), u"T7000012050002"_s);
        QStringList marks;
        for (QLabel *mark : page->findChildren<QLabel *>(u"readMark"_s))
            if (mark->isVisibleTo(page))
                marks << mark->text();
        QCOMPARE(marks, QStringList(4, u"電子インボイス"_s));

        EInvoiceViewer *viewer = nullptr;
        QTRY_VERIFY((viewer = page->findChild<EInvoiceViewer *>()));
        QVERIFY(viewer->findings().isEmpty());
        QVERIFY(viewer->html().contains(u"コピー用紙"_s) && viewer->html().contains(u"1,210円"_s));
        QVERIFY(viewer->html().contains(u"納品書 DN-1228　2026/12/28"_s));
        QTest::mouseClick(viewer->findChild<QPushButton *>(u"showXmlButton"_s), Qt::LeftButton);
        QCOMPARE(viewer->findChild<QPlainTextEdit *>(u"eInvoiceXml"_s)->toPlainText(), QString::fromUtf8(xml));

        pressRegister();
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QTRY_COMPARE(queryInteger(u"SELECT count(*) FROM physical_files WHERE filetype_id = 5"_s), 1);
        const QString stored = queryText(u"SELECT save_filename FROM physical_files WHERE filetype_id = 5"_s);
        QCOMPARE(fileContent(root->path() % u'/' % QString(stored).replace(u'\\', u'/')), xml);
    }

    // E-invoices in the intake folder, on their own and attached to a mail: each waits with the
    // values its data states.
    void eInvoicesInTheIntakeFolderWaitWithTheirValues()
    {
        test::e_invoice::Invoice sample = test::e_invoice::oneLine();
        const QString intake = sources->filePath(u"intake"_s);
        writeFile(intake % u"/peppol.xml"_s, test::e_invoice::xml(sample));
        sample.number = u"INV-2027-0002"_s;
        sample.payable = sample.taxInclusive = u"1210"_s;
        writeFile(intake % u"/billing.eml"_s,
                  mail::message("From: billing@example.jp\r\nSubject: e-invoice\r\n",
                                mail::multipart("mixed", {mail::textPart("The invoice is attached.", "text/plain"),
                                                          mail::attachment(test::e_invoice::xml(sample),
                                                                           "Content-Type: application/xml; name=\"invoice.xml\"\r\n"
                                                                           "Content-Disposition: attachment; filename=\"invoice.xml\"\r\n")},
                                                "b1")));
        useIntakeFolder(intake);
        QTRY_COMPARE_WITH_TIMEOUT(pending().readCount(), 2, 60000);
        QStringList names = listedNames();
        names.sort();
        QCOMPARE(names, (QStringList {u"01 invoice.xml"_s, u"peppol.xml"_s}));
        for (int row = 0; row < pending().rowCount(); ++row)
            QCOMPARE(pending().at(row).suggestionLine(), u"2027/01/04　1,210円　株式会社山田商事"_s);
    }

    // A mail whose body is the record: it waits as itself, is read and shown as a mail, and is
    // stored byte for byte as received.
    void aMailWithoutAttachmentsIsTheDocument()
    {
        using namespace hozonix::test::mail;
        const QByteArray receipt = message("From: shop@example.jp\r\nSubject: " + encodedWord(u"ご注文の確認"_s) + "\r\n",
                                           textPart(encoded(u"株式会社テスト商店\r\nご注文日 2026年11月30日\r\n合計金額 5,500円\r\n"_s, "CP932"),
                                                    "text/plain; charset=Shift_JIS", "8bit"));
        const QString path = writeFile(sources->filePath(u"receipt.eml"_s), receipt);
        dropFiles(page->findChild<FileDropArea *>(), { path });
        QTRY_COMPARE_WITH_TIMEOUT(pending().readCount(), 1, 60000);
        QCOMPARE(listedNames(), QStringList { u"receipt.eml"_s });
        QVERIFY(pending().at(0).mail && pending().at(0).mail->isMailItself());
        QVERIFY2(pending().at(0).suggestionLine().contains(u"5,500円"_s), qPrintable(pending().at(0).suggestionLine()));
        QCOMPARE(shownFile(), u"receipt.eml"_s);
        QVERIFY(!page->findChild<QCheckBox *>(u"keepMailBox"_s)->isVisible());
        MailViewer *viewer = nullptr;
        QTRY_VERIFY((viewer = page->findChild<MailViewer *>()));
        QCOMPARE(viewer->findChild<QLabel *>(u"mailSubject"_s)->text(), u"ご注文の確認"_s);
        QVERIFY(viewer->text().contains(u"合計金額 5,500円"_s));

        fill(u"テスト商店"_s, u"5500"_s);
        pressRegister();
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QCOMPARE(queryInteger(u"SELECT filetype_id FROM physical_files"_s), 4);
        const QString stored = queryText(u"SELECT save_filename FROM physical_files"_s);
        QVERIFY(stored.endsWith(u".eml"_s));
        QCOMPARE(fileContent(root->path() % u'/' % QString(stored).replace(u'\\', u'/')), receipt);
        QVERIFY(queryText(u"SELECT archive_filename FROM electric_files"_s).endsWith(u".eml"_s));

        // Rewritten after it was listed: refused, listed anew, and opened again for what it says now.
        const QString second = writeFile(sources->filePath(u"second.eml"_s),
                                         message("From: shop@example.jp\r\nSubject: first\r\n", textPart("Total 100 yen", "text/plain")));
        openPage();
        dropFiles(page->findChild<FileDropArea *>(), { second });
        QTRY_VERIFY_WITH_TIMEOUT(pending().find(second) && pending().find(second)->mail, 30000);
        QCOMPARE(pending().find(second)->mail->subject, u"first"_s);
        QTest::qWait(1100); // a new modification time
        writeFile(second, message("From: shop@example.jp\r\nSubject: other\r\n", textPart("Total 200 yen", "text/plain")));
        fill(u"テスト商店"_s, u"200"_s);
        pressRegister();
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(dialogText(openDialog(&*window), u"dialogMessage"_s).contains(u"変更されたか"_s));
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QTRY_VERIFY_WITH_TIMEOUT(pending().find(second) && pending().find(second)->mail
                                     && pending().find(second)->mail->subject == u"other"_s,
                                 30000);
        QCOMPARE(pending().find(second)->mail->mailSha256, QString::fromLatin1(
            QCryptographicHash::hash(fileContent(second), QCryptographicHash::Sha256).toHex()));
    }

    // Rewritten in place with the same size and time while the confirmation is open (a scanner
    // saving again): the copy made for the store is not what was read, so nothing is stored, and
    // the file is listed anew to be looked at again.
    void aFileRewrittenWhileAskedIsNotStored()
    {
        const QString a = writeFile(sources->filePath(u"a.pdf"_s), "%PDF-1.4 first version");
        dropFiles(page->findChild<FileDropArea *>(), {a, writeFile(sources->filePath(u"b.pdf"_s), "b")});
        QTRY_VERIFY_WITH_TIMEOUT(pending().readCount() == 2, 60000);
        QCOMPARE(shownFile(), u"a.pdf"_s);
        fill(u"山田商事"_s, u"1200"_s);
        pressRegister();
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), u"情報の登録"_s);
        struct stat listed {};
        QCOMPARE(::stat(QFile::encodeName(a).constData(), &listed), 0);
        writeFile(a, "%PDF-1.4 other version");
        const timespec times[2] {listed.st_atim, listed.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(a).constData(), times, 0), 0);
        QVERIFY(answerDialog(&*window, u"はい"_s));

        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s),
                 u"「a.pdf」は確認の後で書き換えられたため、登録していません。一覧に入れ直したので、内容を確かめてからもう一度登録してください。"_s);
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 0);
        QDirIterator stored(root->file(u"current\\data"_s), QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(!stored.hasNext());
        QVERIFY(pending().find(a)->isPending());
    }

    // The intake folder knows its files by what they are: a file dropped before the folder's look
    // moves when it is registered, a scanner's capitals are taken, and the scanner's next file
    // under a registered name is a new document.
    void theIntakeFolderKnowsFilesByWhatTheyAre()
    {
        const QString intake = sources->filePath(u"intake"_s);
        const QString dropped = writeFile(intake % u"/dropped.pdf"_s, "%PDF-1.4 dropped");
        dropFiles(page->findChild<FileDropArea *>(), {dropped, writeFile(sources->filePath(u"other.pdf"_s), "other")});
        QTRY_COMPARE(listedNames(), (QStringList {u"dropped.pdf"_s, u"other.pdf"_s}));
        useIntakeFolder(intake);
        const QString scan = writeFile(intake % u"/SCAN0001.PDF"_s, "%PDF-1.4 scan one");
        QTRY_COMPARE(listedNames(), (QStringList {u"dropped.pdf"_s, u"other.pdf"_s, u"SCAN0001.PDF"_s}));

        for (const QString &name : {u"dropped.pdf"_s, u"SCAN0001.PDF"_s}) {
            clickRow(QDir(sources->path()).relativeFilePath(intake % u'/' % name));
            QTRY_COMPARE(shownFile(), name);
            fill(name, u"1000"_s);
            pressRegister();
            QTRY_VERIFY(openDialog(&*window));
            QVERIFY(answerDialog(&*window, u"はい"_s));
            QTRY_COMPARE(stateOf(name), u"登録済み"_s);
            QVERIFY(QFile::exists(intake % u"/登録済み/"_s % name));
        }
        QCOMPARE(queryText(u"SELECT group_concat(save_filename) FROM physical_files WHERE id = 2"_s).right(4), u".pdf"_s);

        writeFile(scan, "%PDF-1.4 scan two");
        QTRY_VERIFY(pending().find(scan) && pending().find(scan)->isPending());
    }

    // The folder gone: a clear message, and the list keeps what it had. A registered file that
    // cannot be moved: the document is stored, and the message names the file.
    void intakeFolderProblemsAreToldAndLoseNothing()
    {
        const QString intake = sources->filePath(u"intake"_s);
        writeFile(intake % u"/scan.pdf"_s, "scan");
        writeFile(intake % u"/登録済み"_s, "a file where the subfolder belongs");
        // A folder that is renamed away may announce nothing: the regular look finds it gone.
        IntakeFolder::instance().setIntervals(400, 1000);
        useIntakeFolder(intake);
        QTRY_COMPARE(listedNames(), QStringList {u"scan.pdf"_s});

        QVERIFY(QDir().rename(intake, intake % u" (gone)"_s));
        QTRY_VERIFY(page->findChild<QLabel *>(u"intakeProblem"_s)->isVisible());
        QVERIFY(page->findChild<QLabel *>(u"intakeProblem"_s)->text().startsWith(u"取り込みフォルダ「"_s));
        QCOMPARE(listedNames(), QStringList {u"scan.pdf"_s});
        QVERIFY(QDir().rename(intake % u" (gone)"_s, intake));
        IntakeFolder::instance().restart();
        QTRY_VERIFY(!page->findChild<QLabel *>(u"intakeProblem"_s)->isVisible());

        fill(u"山田商事"_s, u"1000"_s);
        pressRegister();
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY(openDialog(&*window));
        const QString message = dialogText(openDialog(&*window), u"dialogMessage"_s);
        QVERIFY2(message.startsWith(u"「scan.pdf」を「登録済み」へ移せませんでした。"_s), qPrintable(message));
        QVERIFY(message.endsWith(u"文書は登録されています。"_s));
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 1);
        QVERIFY(QFile::exists(intake % u"/scan.pdf"_s));
    }

    // The main view counts the pending documents and opens the registration screen on them.
    void theMainViewCountsPendingDocumentsAndOpensTheList()
    {
        window.reset();
        window.emplace();
        auto *main = new AppMainView;
        window->setCentralWidget(main);
        window->resize(1280, 900);
        window->show();
        auto *button = main->findChild<QPushButton *>(u"pendingDocumentsButton"_s);
        QVERIFY(!button->isVisible());
        pending().add({writeFile(sources->filePath(u"a.pdf"_s), "a"), writeFile(sources->filePath(u"b.pdf"_s), "b")});
        QTRY_VERIFY(button->isVisible());
        QCOMPARE(button->text(), u"取り込み待ち 2件"_s);
        QTest::mouseClick(button, Qt::LeftButton);
        FileAddAreaView *opened = nullptr;
        QTRY_VERIFY((opened = window->findChild<FileAddAreaView *>()));
        QVERIFY(opened->findChild<PendingListPanel *>()->isVisible());
        QCOMPARE(shownFile(), u"a.pdf"_s);
    }
};

QTEST_MAIN(TestPendingDocuments)
#include "tst_pending_documents.moc"
