#include "pdf/pdf_functions.h"

#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfView>

namespace {

using hozonix::PdfLoadResult;

QPdfDocument *pdf(QObject *document)
{
    return static_cast<QPdfDocument *>(document);
}

const QPdfDocument *pdf(const QObject *document)
{
    return static_cast<const QPdfDocument *>(document);
}

PdfLoadResult loadResult(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::None:
        return PdfLoadResult::loaded;
    case QPdfDocument::Error::FileNotFound:
        return PdfLoadResult::fileNotFound;
    case QPdfDocument::Error::InvalidFileFormat:
        return PdfLoadResult::notAPdf;
    case QPdfDocument::Error::IncorrectPassword:
        return PdfLoadResult::passwordProtected;
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return PdfLoadResult::unsupportedSecurity;
    default:
        return PdfLoadResult::unreadable;
    }
}

const hozonix::PdfFunctions functions {
    [](QObject *parent) -> QObject * { return new QPdfDocument(parent); },
    [](QObject *document, const QString &path) { return loadResult(pdf(document)->load(path)); },
    [](const QObject *document) { return pdf(document)->pageCount(); },
    [](const QObject *document, int page) { return pdf(document)->pagePointSize(page); },
    [](QObject *document, int page, QSize size) { return pdf(document)->render(page, size); },
    [](QObject *document, int page) { return pdf(document)->getAllText(page).text(); },
    [](QObject *document, QWidget *parent) -> QAbstractScrollArea * {
        auto *view = new QPdfView(parent);
        view->setDocument(pdf(document));
        view->setPageMode(QPdfView::PageMode::MultiPage);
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
