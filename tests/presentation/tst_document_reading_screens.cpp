/*
 * Drives the add, edit, main and search screens with simulated clicks and typing and checks what
 * reading a document's text does on each. Text arrives in two ways: some tests let the reader work
 * on files they drop or register, others record a result directly through DocumentReadingService
 * and look only at the screen. Every test starts with a new data root and source folder and shows
 * its screen through showWindow. Because reading runs beside the window, results are polled with
 * time limits, and the order of steps decides whether an action falls before, during or after a
 * reading. The clock stays fixed for the whole class.
 */
#include "presentation/forms/search_form.h"
#include "application/services/reading/document_reader.h"
#include "application/services/reading/document_reading_queue.h"
#include "application/services/reading/document_reading_service.h"
#include "application/services/reading/document_text.h"
#include "application/services/registry/invoice_register_import.h"
#include "invoice_set/invoice_set.h"
#include "presentation/ui_kit/full_page.h"
#include "presentation/ui_kit/url_opener.h"
#include "presentation/view/app_main/app_main_view.h"
#include "presentation/view/file_add_area/file_add_area_view.h"
#include "presentation/view/file_edit_area/file_edit_area_view.h"
#include "presentation/view/search_area/new_search_view.h"
#include "presentation/view/search_area/search_fields.h"
#include "presentation/widgets/file_drop_area.h"
#include "presentation/widgets/date_box.h"
#include "presentation/widgets/text_box.h"
#include "presentation/widgets/result_grid.h"
#include "support/agency_register.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"
#include "utilities/clock.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Asks the database rather than a signal, because the kill test uses it to follow a reading that
// runs in another process.
qint64 readRows()
{
    return queryInteger(u"SELECT count(*) FROM document_texts"_s);
}

// The page must hold a LabeledField of this name, since the lookup result is used directly. The
// same name, such as supliersName, also belongs to a TextBox; the type given to findChild tells
// the two apart.
bool readMarkShown(QWidget *page, const QString &field)
{
    return page->findChild<LabeledField *>(field)->hasReadMark();
}

// A PDF on which the test build of the reader never finishes loading.
QString hangingPdf(const QString &path)
{
    return withReaderMarker(writePdf(path), "reader-hang-load");
}

// Stands in for the desktop's opener while it lives: the constructor installs it and the
// destructor takes it out again. It accepts any address and only notes it, so a click on the
// button starts no other program. Create it before the click and let it go out of scope in the
// same test.
class RecordingOpener : public UrlOpener
{
public:
    RecordingOpener() { UrlOpener::setInstance(this); }
    ~RecordingOpener() override { UrlOpener::setInstance(nullptr); }
    bool canOpen(const QUrl &) override { return true; }
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

} // namespace

// The tests share no documents: root, sources and window are made anew, and a test that needs
// stored text registers and records it itself.
class TestDocumentReadingScreens : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    // Not reset in cleanup; the next init replaces it, which removes the old folder.
    std::optional<QTemporaryDir> sources;
    // Empty until a test calls showWindow, so a test has to do that before it uses the window.
    std::optional<QMainWindow> window;

    void showWindow(QWidget *content)
    {
        // Emplacing destroys an earlier window together with the page inside it. The register test
        // relies on this to get an untouched page in its second round. The new window owns the
        // content passed in.
        window.emplace();
        window->setCentralWidget(content);
        window->resize(1280, 900);
        window->show();
    }

private Q_SLOTS:
    // The reading sets' documents are dated in the years before this was written; dates more than ten
    // years back are not suggested, so the calendar is held where the sets are recent.
    void initTestCase() { Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 0))); }
    // Gives the clock back its running time, since the fixed value is set through a static call
    // and would outlast this object.
    void cleanupTestCase() { Clock::setFixed(std::nullopt); }

    void init()
    {
        root.emplace();
        sources.emplace();
    }
    void cleanup()
    {
        // The window goes first, so no page is left when the data root it worked on is removed.
        // The reader program is then set back to empty, so a test's own reader does not serve the
        // next test.
        window.reset();
        DocumentReader::setProgram({});
        root.reset();
    }

    // A dropped file on which the reader hangs: the window goes on answering, the reader is
    // killed at its limit, the preview says the file cannot be shown and offers the desktop's
    // own viewer, and the fields say it could not be read.
    void aDroppedFileThatHangsTheReaderNeverFreezesTheWindow()
    {
        // Chosen before the file is dropped, because only the test build of the reader reacts to
        // the marker in the hanging PDF.
        useTestReader(1, 1);
        showWindow(new QWidget);
        auto *page = new FileAddAreaView;
        FullPage::open(window->centralWidget(), page);
        const QString path = hangingPdf(sources->filePath(u"hang.pdf"_s));
        dropFiles(page->findChild<FileDropArea *>(), { path });
        // This label shows that the check of the file is under way, so the typing that follows
        // falls into the time in which the reader hangs.
        QTRY_VERIFY(page->findChild<QLabel *>(u"viewerChecking"_s));
        // Typing goes on while the reader hangs.
        typeText(page->findChild<TextBox *>(u"supliersName"_s)->entry(), u"手入力商事"_s);
        QCOMPARE(page->findChild<TextBox *>(u"supliersName"_s)->text(), u"手入力商事"_s);

        QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QWidget *>(u"viewerUnviewable"_s), 20000);
        // A file that fails the check must not reach the PDF viewer at all, not even behind the
        // message.
        QVERIFY(!page->findChild<QWidget *>(u"pdfViewer"_s));
        const QString message = page->findChild<QLabel *>(u"viewerMessage"_s)->text();
        QVERIFY2(message.startsWith(u"このファイルを表示できません。"_s) && message.contains(u"制限時間"_s), qPrintable(message));
        auto *state = page->findChild<QLabel *>(u"readingState"_s);
        // The preview and the reading report their failures in separate places, so this one gets
        // its own wait. The short text stands in the label and the reason, the time limit, in its
        // tooltip.
        QTRY_COMPARE_WITH_TIMEOUT(state->text(), u"読み取りできません"_s, 20000);
        QVERIFY(state->toolTip().contains(u"制限時間"_s));

        RecordingOpener opener;
        auto *openElsewhere = page->findChild<QPushButton *>(u"openElsewhereButton"_s);
        QTest::mouseClick(openElsewhere, Qt::LeftButton);
        QCOMPARE(opener.opened, QList<QUrl> { QUrl::fromLocalFile(path) });
        // The failed reading must leave the record alone: the supplier typed during the hang is
        // still there.
        QCOMPARE(page->form().record().archives.first().archivesSupliersName->value(), u"手入力商事"_s);
    }

    // A number on the page that the held register does not know is not put into the remarks;
    // the line under them names it and says so. One it knows is put in, with its name.
    void thePagesRegistrationNumberIsCheckedAgainstTheRegister()
    {
        const invoice_set::InvoiceSample sample = invoice_set::samples(1).constFirst();
        const std::atomic_bool notCancelled = false;
        // Puts a different number into the register first. The first round thus searches a
        // register that has data and does not find the number, which is another case than having
        // nothing to search.
        InvoiceRegisterImport::run({ writeSourceFile(sources->path(), u"held.csv"_s,
                                                     agencyCsv({ { .number = u"T9010401012345"_s } })) },
                                   {}, {}, notCancelled);
        const QString path = sources->filePath(u"invoice.pdf"_s);
        invoice_set::writeTextPdf(sample, path);
        // The unknown case has to come first: the import in the second round stays in the data
        // root, and after it the number would be known in both rounds.
        for (const bool known : { false, true }) {
            if (known)
                InvoiceRegisterImport::run({ writeSourceFile(sources->path(), u"sabun.csv"_s,
                                                             agencyCsv({ { .number = sample.registrationNumber,
                                                                           .name = u"株式会社公表商事"_s,
                                                                           .registered = u"2019-01-01"_s } })) },
                                           {}, {}, notCancelled);
            showWindow(new QWidget);
            auto *page = new FileAddAreaView;
            FullPage::open(window->centralWidget(), page);
            dropFiles(page->findChild<FileDropArea *>(), { path });
            // The state label is hidden once a reading has succeeded; on a failure it stays
            // visible with its text, and this wait would run out.
            QTRY_VERIFY_WITH_TIMEOUT(!page->findChild<QLabel *>(u"readingState"_s)->isVisible(), 30000);
            auto *notice = page->findChild<QLabel *>(u"registrationMessage"_s);
            const QString expected = known ? u"公表データ：株式会社公表商事"_s
                                           : u"読み取った登録番号 %1：公表データに見つかりません"_s.arg(sample.registrationNumber);
            // Polled, since the answer from the register may come after the state label has gone.
            QTRY_COMPARE(notice->text(), expected);
            // The notice names the number in the unknown case, but the remarks must stay empty so
            // that an unconfirmed number is not stored by accident.
            QCOMPARE(page->findChild<TextBox *>(u"remarks"_s)->text(), known ? sample.registrationNumber : QString());
        }
    }

    // The edit screen says what reading the document gave, and "再読み取り" queues it again.
    void theEditScreenShowsTheReadingStateAndReadsAgain()
    {
        const qint64 id = registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), { SampleTab {} });
        DocumentReadingService service;
        // Records the failure without running a reader. The document just registered is the only
        // one in the new database, so nextUnread has to return it.
        QVERIFY(service.record(*service.nextUnread(0), ReadDocument::unreadable(u"PDF：パスワードで保護されています"_s)));
        showWindow(new QWidget);
        auto *page = new FileEditAreaView(id);
        FullPage::open(window->centralWidget(), page);
        // The record is loaded after the page opens. Both waits are needed: the fields must be
        // filled and the page enabled before its button takes a click.
        QTRY_VERIFY(page->form().record().isEditing);
        QTRY_VERIFY(page->isEnabled());
        auto *state = window->findChild<QLabel *>(u"readingStateText"_s);
        // The label wraps the recorded reason in brackets: the reason ending in 保護されています appears
        // inside 読み取りできません（…）.
        QTRY_COMPARE(state->text(), u"本文：読み取りできません（PDF：パスワードで保護されています）"_s);
        QTest::mouseClick(window->findChild<QPushButton *>(u"readAgainButton"_s), Qt::LeftButton);
        QTRY_COMPARE(state->text(), u"本文：読み取り待ち"_s);
        // Checks the store as well as the label: the recorded failure no longer counts as a
        // reading, so the document is unread again.
        QVERIFY(service.unreadCurrentOf(id).has_value());
    }

    // The real program is killed while it reads the stored documents in the background; the next
    // run goes on with the documents left, reading none twice. The main view shows how far it got,
    // and its button pauses and resumes the reading.
    void theQueueSurvivesAKillAndResumesWithProgressShown()
    {
        const QList<invoice_set::InvoiceSample> samples = invoice_set::samples(6);
        for (const invoice_set::InvoiceSample &sample : samples) {
            const QString path = sources->filePath(sample.name % u".png"_s);
            // Each sample becomes a picture file named after it and is registered in the order of
            // the list; the check at the end depends on that order.
            QVERIFY(invoice_set::cleanPicture(sample, 120).save(path));
            registerDocument(path, { SampleTab {} });
        }
        QProcess program;
        // The child process gets a copy of this process's environment, with Qt's offscreen
        // platform added so that it needs no display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(FUMIDEX_PATH));
        QVERIFY(program.waitForStarted());
        // At least one stored text proves that the background reading has begun, so the kill falls
        // after the first document.
        QTRY_VERIFY_WITH_TIMEOUT(readRows() >= 1, 60000);
        program.kill();
        QVERIFY(program.waitForFinished());
        // Counted only after the process has ended, when it can add no more rows. The later checks
        // build on this number.
        const qint64 readBefore = readRows();
        // With nothing left to read there would be no resumption to test, so this stops the test
        // with a clear message instead of a later timeout.
        QVERIFY2(readBefore < samples.size(), "the program read everything before it was killed");
        // SQLite answers with the single word ok when it finds no damage; the kill may have come
        // in the middle of a write.
        QCOMPARE(queryText(u"PRAGMA integrity_check"_s), u"ok"_s);

        // Attached before the main view is shown, so that documents read from its first moment on
        // are counted.
        QSignalSpy read(&DocumentReadingQueue::instance(), &DocumentReadingQueue::documentRead);
        showWindow(new AppMainView);
        auto *line = window->findChild<QWidget *>(u"readingProgress"_s);
        auto *text = window->findChild<QLabel *>(u"readingProgressText"_s);
        QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), 20000);
        QVERIFY2(text->text().startsWith(u"文書を読み取り中 "_s), qPrintable(text->text()));
        // The total covers only what is left for this run: with 2 of 6 documents read before the
        // kill, the text ends in ／4.
        QTRY_VERIFY2_WITH_TIMEOUT(text->text().endsWith(u"／"_s % QString::number(samples.size() - readBefore)),
                                  qPrintable(text->text()), 20000);

        QTest::mouseClick(window->findChild<QPushButton *>(u"readingPauseButton"_s), Qt::LeftButton);
        QVERIFY(text->text().startsWith(u"文書の読み取りを一時停止中 "_s));
        // Taken right after the click. A document already being read may still add one signal, so
        // a count of 1 here may become 2 during the wait but not 3.
        const qsizetype whenPaused = read.size();
        QTest::qWait(3000);
        QVERIFY(read.size() <= whenPaused + 1); // the document in hand is finished, no other begun
        // The same button resumes the reading; without this click the wait for all rows would run
        // out.
        QTest::mouseClick(window->findChild<QPushButton *>(u"readingPauseButton"_s), Qt::LeftButton);

        QTRY_COMPARE_WITH_TIMEOUT(readRows(), qint64(samples.size()), 60000);
        QTRY_VERIFY(!line->isVisible());
        // With 2 documents read before the kill, exactly 4 signals may come. A fifth would mean
        // that a stored document was read again.
        QCOMPARE(read.size(), samples.size() - readBefore);
        DocumentReadingService service;
        // The database is new, so the ids run from 1 in the order of registration, and id 1
        // belongs to samples[0]. The issuer is normalized before the search because the stored
        // content is held in that form.
        for (qint64 id = 1; id <= samples.size(); ++id) {
            const std::optional<StoredFileText> stored = service.currentText(id);
            QVERIFY(stored && !stored->failure);
            QVERIFY2(stored->content.contains(document_text::normalized(samples[id - 1].issuer)), qPrintable(stored->content));
        }
    }

    // Dropping a picture of an invoice fills the empty fields of the first tab with marks; what the
    // user typed while it was read stays, and a field the user changes loses its mark.
    void aDroppedScanFillsTheEmptyFieldsAndKeepsWhatWasTyped()
    {
        showWindow(new QWidget);
        auto *page = new FileAddAreaView;
        FullPage::open(window->centralWidget(), page);
        const invoice_set::InvoiceSample sample = invoice_set::samples(1).constFirst();
        const QString path = sources->filePath(u"scan.png"_s);
        QVERIFY(invoice_set::cleanPicture(sample, 150).save(path));
        dropFiles(page->findChild<FileDropArea *>(), { path });
        auto *state = page->findChild<QLabel *>(u"readingState"_s);
        // Waiting for the label to appear makes sure that the typing below happens while the
        // picture is being read.
        QTRY_VERIFY(state->isVisible());
        QCOMPARE(state->text(), u"読み取り中…"_s);
        // When the result arrives this field is no longer empty, so the issuer read from the
        // picture must not replace it.
        typeText(page->findChild<TextBox *>(u"supliersName"_s)->entry(), u"手入力商事"_s);

        QTRY_VERIFY_WITH_TIMEOUT(!state->isVisible(), 30000);
        const Archive &first = page->form().record().archives.first();
        // The date, amount and registration number come from the picture, while the supplier is
        // the typed one. These four lines check the record behind the form; the text box is
        // checked separately below.
        QCOMPARE(first.archivesTradingDate->value().date(), sample.issued);
        QCOMPARE(first.archivesMoney->value(), sample.total);
        QCOMPARE(first.archivesSupliersName->value(), u"手入力商事"_s);
        QCOMPARE(first.archivesRemarks->value(), sample.registrationNumber);
        QVERIFY(readMarkShown(page, u"tradingDate"_s));
        QVERIFY(readMarkShown(page, u"money"_s));
        QVERIFY(readMarkShown(page, u"remarks"_s));
        // No mark here, because a mark stands for a value that came from the reading and this one
        // was typed.
        QVERIFY(!readMarkShown(page, u"supliersName"_s));
        QCOMPARE(page->findChild<TextBox *>(u"money"_s)->text(), QString::number(sample.total));
        // The typing went on in the supplier box.
        QTRY_COMPARE(QApplication::focusWidget(), page->findChild<TextBox *>(u"supliersName"_s)->entry());

        // Any change by the user makes the value his own. Only the mark of the changed field goes;
        // the trading date keeps its mark.
        typeText(page->findChild<TextBox *>(u"money"_s)->entry(), u"0"_s);
        QVERIFY(!readMarkShown(page, u"money"_s));
        QVERIFY(readMarkShown(page, u"tradingDate"_s));
    }

    // A document with the registration number of one stored earlier gets that document's
    // supplier, and the mark says why.
    void aDroppedDocumentGetsTheSupplierChosenForItsNumberBefore()
    {
        const invoice_set::InvoiceSample sample = invoice_set::samples(1).constFirst();
        // This document ties a supplier to the number: the supplier is entered at registration,
        // and the number comes in through the text recorded below.
        const qint64 earlier = registerDocument(writeSourceFile(sources->path(), u"earlier.pdf"_s),
                                                { SampleTab { .supplier = u"前回の取引先"_s } });
        DocumentReadingService service;
        // The recorded text carries the number behind its label 登録番号, so the document counts as
        // read without a reader having run.
        QVERIFY(service.record(*service.unreadCurrentOf(earlier),
                               { ReadDocument::Result::read, u"登録番号 "_s % sample.registrationNumber, {} }));

        showWindow(new QWidget);
        auto *page = new FileAddAreaView;
        FullPage::open(window->centralWidget(), page);
        const QString path = sources->filePath(u"next.pdf"_s);
        invoice_set::writeTextPdf(sample, path);
        dropFiles(page->findChild<FileDropArea *>(), { path });
        // The mark appears only when the reading has been applied, so it serves as the signal that
        // the supplier is in place.
        QTRY_VERIFY_WITH_TIMEOUT(readMarkShown(page, u"supliersName"_s), 30000);
        QCOMPARE(page->form().record().archives.first().archivesSupliersName->value(),
                 u"前回の取引先"_s);
        // Two kinds of mark can stand on one page. The supplier was taken over from the earlier
        // document and its tooltip asks the user to confirm it; the amount was read from the page
        // and its tooltip says that instead.
        const auto *mark = page->findChild<LabeledField *>(u"supliersName"_s)->findChild<QLabel *>(u"readMark"_s);
        QCOMPARE(mark->toolTip(), u"前回この登録番号の文書で選ばれた取引先です。確認してください。"_s);
        QVERIFY(page->findChild<LabeledField *>(u"money"_s)->findChild<QLabel *>(u"readMark"_s)->toolTip()
                    .startsWith(u"文書から読み取った値です"_s));
    }

    void aFileThatCannotBeReadSaysSo()
    {
        showWindow(new QWidget);
        auto *page = new FileAddAreaView;
        FullPage::open(window->centralWidget(), page);
        dropFiles(page->findChild<FileDropArea *>(), { writeSourceFile(sources->path(), u"broken.pdf"_s, "not a pdf") });
        auto *state = page->findChild<QLabel *>(u"readingState"_s);
        QTRY_COMPARE(state->text(), u"読み取りできません"_s);
        // Unlike after a successful reading, the label stays, with the reason in its tooltip.
        QVERIFY(state->isVisible());
        QVERIFY(!state->toolTip().isEmpty());
        // No field may count as read, or the form would show marks on values that came from
        // nowhere.
        QVERIFY(page->form().record().readFields.isEmpty());
    }

    // "本文" on the search screen, typed in half width, finds the documents whose text holds it.
    void theSearchScreenFindsTextInsideDocuments()
    {
        DocumentReadingService service;
        const QStringList texts { u"コピー用紙 ABC-100"_s, u"保守点検"_s, u"コピー機の修理"_s };
        for (const QString &text : texts) {
            // The same file name serves for each document. Every turn records its text before the
            // next one registers, so nextUnread finds just the document of this turn.
            registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), { SampleTab {} });
            QVERIFY(service.record(*service.nextUnread(0), { ReadDocument::Result::read, text, {} }));
        }
        SearchForm conditions;
        auto *page = new NewSearchView(conditions);
        showWindow(page);
        QLineEdit *content = page->findChild<TextBox *>(u"contentText"_s)->entry();
        QCOMPARE(content->maxLength(), 100);
        // Runs one search as a user does: replaces the old text, clicks the button, answers the
        // dialog that each search brings up, and waits until the page is enabled again. Only then
        // may the row count be read.
        const auto searchFor = [&](const QString &text) {
            content->selectAll();
            typeText(content, text);
            QTest::mouseClick(buttonWithText(page, u"検　索"_s), Qt::LeftButton);
            QTRY_VERIFY(openDialog(&*window));
            QVERIFY(answerDialog(&*window, u"OK"_s));
            QTRY_VERIFY(page->isEnabled());
        };
        // The half-width letters match the full-width コピー in the first and the third text; 保守点検
        // does not contain it, which gives 2 rows.
        searchFor(u"ｺﾋﾟｰ"_s);
        QCOMPARE(page->grid()->model()->rowCount(), 2);
        searchFor(u"abc-1"_s);
        QCOMPARE(page->grid()->model()->rowCount(), 0); // full-width ＡＢＣ is not ａｂｃ
        // In the same case as the stored ABC-100, the half-width text finds the first document
        // only.
        searchFor(u"ABC-1"_s);
        QCOMPARE(page->grid()->model()->rowCount(), 1);

        // Only the documents that could not be read.
        registerDocument(writeSourceFile(sources->path(), u"locked.pdf"_s), { SampleTab {} });
        QVERIFY(service.record(*service.nextUnread(0), ReadDocument::unreadable(u"PDF：パスワードで保護されています"_s)));
        // The last search text has to be deleted by key: searchFor with an empty string types
        // nothing that would replace it.
        content->selectAll();
        QTest::keyClick(content, Qt::Key_Delete);
        auto *unreadable = page->findChild<QCheckBox *>(u"unreadableBox"_s);
        QCOMPARE(unreadable->text(), u"読み取りできない文書のみ"_s);
        // Clicks near the left edge, where the box itself is drawn. The widget may be wider than
        // its text, and a click in the empty part would not toggle it.
        QTest::mouseClick(unreadable, Qt::LeftButton, {}, QPoint(8, unreadable->height() / 2));
        QVERIFY(unreadable->isChecked());
        searchFor(QString());
        QCOMPARE(page->grid()->model()->rowCount(), 1);
    }
};

QTEST_MAIN(TestDocumentReadingScreens)
#include "tst_document_reading_screens.moc"
