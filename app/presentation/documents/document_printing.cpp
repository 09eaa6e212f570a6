/*
 * Paints PDFs and images on a printer and asks with the print dialog beforehand. Both kinds are
 * scaled into the printable area by one helper, and a PDF is rendered and painted page by page to
 * hold a single page image at a time. The askAndPrint coroutines await the dialog and then run a
 * callback with the configured printer; the form for viewers passes one that calls the viewer's
 * own print. Printer and rendering failures are thrown and reach whoever awaits the task.
 */
#include "document_printing.h"

#include "pdf_library.h"
#include "utilities/error_text.h"

#include <QCoroSignal>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace hozonix::document_printing {

namespace {

constexpr int maximumDotsPerInch = 600;

void drawFitted(QPainter &painter, const QImage &image, const QRect &area)
{
    // Small images are enlarged too: 1000×2000 in an area of 4000×6000 becomes 3000×6000, with 500
    // free on the left and right.
    QSize size = image.size();
    size.scale(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), size);
    target.moveCenter(area.center());
    painter.drawImage(target, image);
}

QPainter &begun(QPainter &painter, QPrinter &printer)
{
    if (!painter.begin(&printer))
        throw runtimeError(u"印刷を始められません。プリンターの設定を確かめてください。"_s);
    return painter;
}

} // namespace

void printPdf(QObject &document, QPrinter &printer)
{
    const PdfFunctions &pdf = pdf_library::functions();
    QPainter painter;
    begun(painter, printer);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    for (int page = 0; page < pdf.pageCount(&document); ++page) {
        // Beginning to paint already opened the first page, so a new one is asked for only from
        // the second on.
        if (page > 0 && !printer.newPage())
            throw runtimeError(u"次のページを印刷できません。"_s);
        // The page at the printer's resolution (points are 1/72 inch), but no finer than 600 dpi:
        // a page at 1200 dpi would take half a gigabyte and print no sharper.
        const qreal dotsPerInch = std::min(printer.resolution(), maximumDotsPerInch);
        // Example at 1200 dpi, capped to 600: a page of 720×720 points gives 6000×6000 pixels. A
        // printable area of 9600×12000 counts as 4800×6000 at 600 dpi, so the page is rendered at
        // 4800×4800, and drawFitted doubles it to 9600×9600.
        QSizeF pixels = pdf.pagePointSize(&document, page) * dotsPerInch / 72.0;
        pixels.scale(QSizeF(area.size()) * dotsPerInch / printer.resolution(), Qt::KeepAspectRatio);
        const QImage rendered = pdf.render(&document, page, pixels.toSize());
        if (rendered.isNull())
            throw runtimeError(u"PDFの%1ページ目を描けません。"_s.arg(page + 1));
        // The painter's origin is already the corner of the printable area; without the shift the
        // margins would count twice.
        drawFitted(painter, rendered, area.translated(-area.topLeft()));
    }
    painter.end();
}

void printImage(const QImage &image, QPrinter &printer)
{
    QPainter painter;
    begun(painter, printer);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    drawFitted(painter, image, area.translated(-area.topLeft()));
    painter.end();
}

QCoro::Task<void> askAndPrint(QWidget *parent, std::function<void(QPrinter &)> print)
{
    // The dialog writes the user's choices into this printer, which the callback then receives.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // The dialog lives until its answer has been read (see the file dialogs).
    auto *dialog = new QPrintDialog(printer.get(), parent);
    dialog->setWindowTitle(u"印刷"_s);
    // The dialog is a child of `parent` and is deleted with it, so both are watched across the
    // await.
    QPointer<QPrintDialog> guard(dialog);
    QPointer<QWidget> shown(parent);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    // Deleted later, not now: this code resumes from the dialog's own finished signal.
    if (guard)
        guard->deleteLater();
    if (result != QDialog::Accepted || !shown)
        co_return;
    print(*printer);
}

QCoro::Task<void> askAndPrint(QWidget *viewer)
{
    QPointer<QWidget> shown(viewer);
    auto printing = askAndPrint(viewer, [shown](QPrinter &printer) {
        // A viewer that is gone or cannot print gives null here, and nothing is printed.
        if (const auto *document = dynamic_cast<const PrintableDocument *>(shown.data()))
            document->print(printer);
    });
    co_await std::move(printing);
}

} // namespace hozonix::document_printing
