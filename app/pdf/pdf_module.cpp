/*
 * Wraps Qt PDF's document and view in a table of functions that take plain QObject and
 * QAbstractScrollArea pointers, so callers need no Qt PDF types; one exported function hands out
 * the table.
 */
#include "pdf/pdf_functions.h"
#include "pdf/pdf_load_error.h"

#include <QPdfDocument>
#include <QPdfView>

namespace {

// The cast is unchecked: the object must be one that the table's first function created.
QPdfDocument *pdf(QObject *document)
{
    return static_cast<QPdfDocument *>(document);
}

const QPdfDocument *pdf(const QObject *document)
{
    return static_cast<const QPdfDocument *>(document);
}

// Entries are matched by position, so their order must follow the members of PdfFunctions.
const hozonix::PdfFunctions functions {
    [](QObject *parent) -> QObject * { return new QPdfDocument(parent); },
    [](QObject *document, const QString &path) { return hozonix::pdfLoadResult(pdf(document)->load(path)); },
    [](const QObject *document) { return pdf(document)->pageCount(); },
    [](const QObject *document, int page) { return pdf(document)->pagePointSize(page); },
    [](QObject *document, int page, QSize size) { return pdf(document)->render(page, size); },
    [](QObject *document, QWidget *parent) -> QAbstractScrollArea * {
        auto *view = new QPdfView(parent);
        view->setDocument(pdf(document));
        view->setPageMode(QPdfView::PageMode::MultiPage);
        // In the other zoom modes the view works out its own size and ignores the zoom factor.
        view->setZoomMode(QPdfView::ZoomMode::Custom);
        return view;
    },
    [](QAbstractScrollArea *view, qreal factor) { static_cast<QPdfView *>(view)->setZoomFactor(factor); },
};

} // namespace

extern "C" Q_DECL_EXPORT const hozonix::PdfFunctions *hozonixPdfFunctions()
{
    return &functions;
}
