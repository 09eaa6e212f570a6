/*
 * Checks how stored documents are shown, enlarged, printed and listed in their history. The tests
 * work on three levels: viewers built directly, a DocumentFrame that checks a file before choosing
 * what to show, and the history page with its list, preview and downloads. init opens an empty
 * window for each test, and a widget set as its central widget belongs to it from then on. The
 * frame and the history page bring up their viewers with a delay, so the tests poll for them,
 * whereas zoom values are compared at once.
 */
#include "presentation/documents/document_frame.h"
#include "presentation/documents/document_viewer.h"
#include "presentation/view/file_history/file_history_view.h"
#include "support/sample_documents.h"
#include "support/scripted_file_dialogs.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"
#include "utilities/clock.h"
#include "utilities/utility_file_access.h"

#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QComboBox>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Makes a plain picture of 200 by 100 pixels and hands the path back, so that the call can stand
// inside another one.
QString writePng(const QString &path)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(path, "PNG");
    return path;
}

// A missing label counts as no, because the pointer is tested before its name is read.
bool showsMessage(QWidget *viewer)
{
    return viewer && viewer->objectName() == u"viewerMessage"_s;
}

} // namespace

class TestDocumentViewers : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> files;
    std::optional<QMainWindow> window;

private Q_SLOTS:
    void init()
    {
        root.emplace();
        files.emplace();
        window.emplace();
        window->resize(1280, 900);
        window->show();
    }
    // The window and its pages go before the data root they read from. The source folder stays
    // until the next init replaces it.
    void cleanup()
    {
        window.reset();
        root.reset();
    }

    void theDisplayRuleByFileType()
    {
        const QString pdf = writePdf(files->filePath(u"a.pdf"_s));
        const QString png = writePng(files->filePath(u"a.png"_s));
        // These viewers are not put into a window, so a unique_ptr has to delete them.
        std::unique_ptr<QWidget> pdfViewer(makeDocumentViewer(1, pdf));
        QVERIFY(qobject_cast<PdfViewer *>(pdfViewer.get()));
        std::unique_ptr<QWidget> imageViewer(makeDocumentViewer(3, png));
        QVERIFY(qobject_cast<ImageViewer *>(imageViewer.get()));
        // Type 0 means there is no file. The caller's function then supplies the widget, here a
        // label to drop on; without such a function the result is null.
        std::unique_ptr<QWidget> placeholder(makeDocumentViewer(0, QString(), [] { return new QLabel(u"drop"_s); }));
        QCOMPARE(qobject_cast<QLabel *>(placeholder.get())->text(), u"drop"_s);
        QVERIFY(!makeDocumentViewer(0, QString()));
        // The type number decides, not the content: a sound PDF under the unknown type 7 gives no
        // viewer.
        QVERIFY(!makeDocumentViewer(7, pdf));
    }

    void unreadableFilesSayWhy_data()
    {
        QTest::addColumn<qint64>("fileType");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("a PDF that is not one") << qint64(1) << QByteArray("this is no PDF");
        QTest::newRow("a broken PNG") << qint64(3) << QByteArray("\x89PNG broken");
        // Empty content means that no file is written, so the path leads nowhere.
        QTest::newRow("a missing file") << qint64(2) << QByteArray();
    }

    // The reader's open check finds the fault; the frame says why and offers another program.
    void unreadableFilesSayWhy()
    {
        QFETCH(qint64, fileType);
        QFETCH(QByteArray, content);
        // Nothing is ever written under this name; the path changes to a written file only when
        // the row brings content.
        QString path = files->filePath(u"missing.jpg"_s);
        if (!content.isEmpty())
            path = writeSourceFile(files->path(), fileType == 1 ? u"broken.pdf"_s : u"broken.png"_s, content);
        auto *frame = new DocumentFrame;
        window->setCentralWidget(frame);
        window->show();
        frame->showFile(fileType, path);
        // The frame creates this widget after the check has failed, so its presence is the end of
        // the wait and the texts can be read right after it.
        QTRY_VERIFY(frame->findChild<QWidget *>(u"viewerUnviewable"_s));
        QVERIFY(showsMessage(frame->findChild<QLabel *>(u"viewerMessage"_s)));
        QVERIFY(frame->findChild<QLabel *>(u"viewerMessage"_s)->text().startsWith(u"このファイルを表示できません。"_s));
        QVERIFY(buttonWithText(frame, u"他のアプリで開く"_s));
        // There is nothing to print. isVisibleTo asks about the button relative to the frame,
        // whether or not the frame itself is on the screen.
        QVERIFY(!frame->findChild<QPushButton *>(u"printButton"_s)->isVisibleTo(frame));
    }

    void doubleClicksToggleTheZoom()
    {
        auto *pdf = new PdfViewer(writePdf(files->filePath(u"a.pdf"_s)));
        window->setCentralWidget(pdf);
        QCOMPARE(pdf->zoom(), 1.0);
        pdf->toggleZoom();
        QCOMPARE(pdf->zoom(), 2.0);
        // The toggle returns to 1.0 from an enlarged size between its two steps as well: 1.5 goes
        // to 1.0, not to 2.0.
        pdf->setZoom(1.5); // after pinching
        pdf->toggleZoom();
        QCOMPARE(pdf->zoom(), 1.0);

        auto *image = new ImageViewer(writePng(files->filePath(u"a.png"_s)));
        window->setCentralWidget(image);
        // Lets the layout give the viewer its size first; the scene point below would otherwise be
        // taken from a view that still changes.
        QTest::qWait(20);
        const QPoint tapped(300, 200);
        // Remembers which point of the picture lies under the pointer. After the zoom to 3.0 the
        // same viewport position must still show that point, within 2 scene units, so the picture
        // grows around the pointer and not around its centre.
        const QPointF underTap = image->mapToScene(tapped);
        QTest::mouseDClick(image->viewport(), Qt::LeftButton, {}, tapped);
        QCOMPARE(image->currentScale(), 3.0);
        QVERIFY((image->mapToScene(tapped) - underTap).manhattanLength() < 2.0);
        QTest::mouseDClick(image->viewport(), Qt::LeftButton, {}, tapped);
        QCOMPARE(image->currentScale(), 1.0);
    }

    // Zoom of a PDF from the keyboard and with Ctrl and the wheel, as real events.
    void ctrlWheelAndCtrlKeysZoomAPdf()
    {
        auto *pdf = new PdfViewer(writePdf(files->filePath(u"a.pdf"_s)));
        window->setCentralWidget(pdf);
        auto *view = pdf->findChild<QPdfView *>();
        QWidget *viewport = view->viewport();
        const QPoint at = viewport->rect().center();
        // Sends one wheel event straight to the viewport. The pixel delta is left empty and the
        // angle delta set, as with a plain mouse wheel, where 120 is one notch. sendEvent returns
        // after the event has been handled, so the zoom can be compared without waiting.
        const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
            QWheelEvent event(QPointF(at), QPointF(viewport->mapToGlobal(at)), {}, QPoint(0, delta), Qt::NoButton,
                              modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        };
        wheel(120, Qt::ControlModifier);
        QCOMPARE(pdf->zoom(), 1.25);
        wheel(120, Qt::NoModifier); // scrolls, does not zoom
        QCOMPARE(pdf->zoom(), 1.25);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        // One step is a factor of 1.25 for the wheel and the keys alike, so a step down from 1.25
        // gives exactly 1.0 again.
        QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(pdf->zoom(), 1.0);
        QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
        // Two steps multiply: 1.25 × 1.25 = 1.5625, where adding would give 1.5.
        QCOMPARE(pdf->zoom(), 1.5625);
        QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(pdf->zoom(), 1.0);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QCOMPARE(pdf->zoom(), 2.0);
    }

    // Printed through the real print dialog to a PDF file: every page of the document.
    void printingSendsEveryPage_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("PDF") << u"three pages.pdf"_s << 3 << true;
        QTest::newRow("image") << u"receipt.png"_s << 1 << true;
        // The page count of this row is not compared, because the test returns once it has seen
        // that no file was written.
        QTest::newRow("cancelled") << u"three pages.pdf"_s << 0 << false;
    }

    void printingSendsEveryPage()
    {
        QFETCH(QString, document);
        QFETCH(int, pages);
        QFETCH(bool, confirmed);
        const bool pdf = document.endsWith(u".pdf"_s);
        // The PDF is written with 3 pages, matching the number in its row; the picture has to come
        // out as a single page.
        const QString source = pdf ? writePdf(files->filePath(document), 3) : writePng(files->filePath(document));
        auto *frame = new DocumentFrame;
        window->setCentralWidget(frame);
        window->show();
        auto *print = frame->findChild<QPushButton *>(u"printButton"_s);
        QVERIFY(!print->isVisibleTo(frame));
        frame->showFile(pdf ? 1 : 2, source);
        // The button was hidden while the frame was empty and appears only when the file can be
        // shown, so this wait also covers the check of the file.
        QTRY_VERIFY(print->isVisibleTo(frame));

        QTest::mouseClick(print, Qt::LeftButton);
        QPrintDialog *dialog = nullptr;
        // The assignment is repeated at each poll, so dialog is set as soon as the dialog exists.
        // Its visibility is asked only when the pointer is not null.
        QTRY_VERIFY((dialog = window->findChild<QPrintDialog *>()) && dialog->isVisible());
        // With no printer installed the dialog offers its PDF file; a user names the file and prints.
        const QString printed = files->filePath(u"printed.pdf"_s);
        auto *printers = dialog->findChild<QComboBox *>(u"printers"_s);
        QVERIFY(printers);
        // The entry for printing to a file is the last in the list. It is chosen before the file
        // name is set, as a user would do it.
        printers->setCurrentIndex(printers->count() - 1);
        dialog->findChild<QLineEdit *>(u"filename"_s)->setText(printed);
        if (confirmed)
            dialog->accept();
        else
            dialog->reject();
        // The dialog must be gone before the file is looked for, both after printing and after
        // cancelling.
        QTRY_VERIFY(!window->findChild<QPrintDialog *>());
        // One comparison for both outcomes: the file must exist after accept and must not exist
        // after reject.
        QCOMPARE(QFileInfo::exists(printed), confirmed);
        if (!confirmed)
            return;
        QPdfDocument output;
        QCOMPARE(output.load(printed), QPdfDocument::Error::None);
        QCOMPARE(output.pageCount(), pages);
    }

    void theHistoryListsEveryStoredFileNewestFirst()
    {
        // Each step gets its own time, 9:00, 10:00 and 11:00, so the order of the history and the
        // times in its texts are known in advance.
        Clock::setFixed(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
        const qint64 id = registerDocument(writePdf(files->filePath(u"first.pdf"_s)), {{u"山田"_s}});
        for (const auto &[name, time] : {std::pair(u"second.png"_s, QTime(10, 0)), std::pair(u"third.png"_s, QTime(11, 0))}) {
            Clock::setFixed(QDateTime(QDate(2024, 1, 15), time));
            const QString source = writePng(files->filePath(name));
            FileDataService service;
            // Loaded again in each turn, because update is given the record version and the first
            // replacement has already changed the record.
            FileInformationUpdate loaded = service.getFileInformationUpdateByElectricFileId(id);
            const Archive &archive = loaded.archives.first();
            // The archive's values go back as they were loaded, and only the physical file is new.
            // The history text checked below therefore names a file replacement and no other
            // change.
            service.update({{ElectricFileId(id), *loaded.electricFile.groupId, *loaded.electricFile.archiveFilename,
                             *loaded.electricFile.isTrash, *loaded.electricFile.recordVersion},
                            PhysicalFileUpdateCommand {ElectricFileId(id), FileTypeId(3),
                                                       PhysicalFileOriginalFilename(source),
                                                       PhysicalFileSaveFilename(service.fileSave(source, 3))},
                            {{archive.id, *archive.electricFileId, *archive.archivesNo, *archive.documentTypeId,
                              std::nullopt, std::nullopt, std::nullopt, *archive.archivesTradingDate,
                              *archive.archivesSupliersName, *archive.archivesMoney, std::nullopt}}});
        }

        auto *history = new FileHistoryView(id);
        // Becomes null when the page is deleted, which the last check uses; the plain pointer
        // would not show it.
        QPointer<FileHistoryView> page(history);
        // init sets no central widget, so the page opens over the window itself.
        FullPage::open(window->centralWidget() ? window->centralWidget() : &*window, history);
        QTRY_COMPARE(history->list()->count(), 3);
        QCOMPARE(history->selectedIndex(), 0);
        // Below the files, every change of the document, newest first.
        QCOMPARE(history->changes()->count(), 3);
        QCOMPARE(history->changes()->item(0)->text(),
                 u"2024-01-15 11:00:00　ファイルの差し替え\n　ファイル：%1 → %2"_s.arg(files->filePath(u"second.png"_s),
                                                                                 files->filePath(u"third.png"_s)));
        // The test sets only the supplier 山田; the trading date and the amount of 1000 come with
        // SampleTab.
        QVERIFY(history->changes()->item(2)->text().startsWith(
            u"2024-01-15 09:00:00　登録\n　文書1：取引先名 山田、取引日 2024-01-15、金額 1000"_s));
        // The rows are drawn by widgets set on the list items, so the title has to be read from a
        // label inside the row and not from the item.
        const auto title = [&](int row) {
            return history->list()->itemWidget(history->list()->item(row))->findChild<QLabel *>(u"entryTitle"_s)->text();
        };
        QCOMPARE(title(0), u"third.png"_s);
        QCOMPARE(title(2), u"first.pdf"_s);
        QCOMPARE(history->list()->itemWidget(history->list()->item(2))->findChild<QLabel *>(u"entrySubtitle"_s)->text(),
                 u"登録日：2024-01-15 09:00:00"_s);
        QTRY_VERIFY(history->findChild<ImageViewer *>());
        // Row 2 is the oldest file, the PDF. The preview must exchange its viewer, so the image
        // viewer of the first selection may no longer exist.
        history->select(2);
        QTRY_VERIFY(history->findChild<PdfViewer *>());
        QVERIFY(!history->findChild<ImageViewer *>());

        ScriptedFileDialogs dialogs;
        // Takes the place of the user's choice in the save dialog, so it has to be set before the
        // button is clicked.
        dialogs.answer = files->filePath(u"downloaded.pdf"_s);
        QTest::mouseClick(history->list()->itemWidget(history->list()->item(2))->findChild<QToolButton *>(u"downloadButton"_s),
                          Qt::LeftButton);
        QTRY_VERIFY(QFileInfo::exists(*dialogs.answer));
        // The dialog proposes the name the file had when it was registered, and it was asked
        // exactly once.
        QCOMPARE(dialogs.suggestedNames, QStringList {u"first.pdf"_s});

        // The folder in this path does not exist, so the file cannot be written and the page must
        // report an error.
        dialogs.answer = files->filePath(u"no folder/downloaded.pdf"_s);
        QTRY_VERIFY(history->isEnabled()); // the first download's action has ended
        QTest::mouseClick(history->list()->itemWidget(history->list()->item(0))->findChild<QToolButton *>(u"downloadButton"_s),
                          Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), u"エラー"_s);
        QVERIFY(answerDialog(&*window, u"OK"_s));

        QTest::mouseClick(buttonWithText(history, u"閉じる"_s), Qt::LeftButton);
        // Closing must delete the page, not just hide it; the deletion may come a little after the
        // click, hence the wait.
        QTRY_VERIFY(!page);
    }
};

// The class is declared with Q_OBJECT in a source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(TestDocumentViewers)
#include "tst_document_viewers.moc"
