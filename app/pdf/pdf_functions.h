#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

class QAbstractScrollArea;
class QObject;
class QWidget;

namespace hozonix {

// What loading a PDF gave.
enum class PdfLoadResult { loaded, fileNotFound, notAPdf, passwordProtected, unsupportedSecurity, unreadable };

// Qt PDF as the PDF module (data/pdf.so) offers it. The module is loaded the first time a PDF is
// shown, printed or read, so the program starts without Qt PDF and its libraries. Documents and
// views are plain QObjects and widgets owned by their parents; a document is used on the thread
// that made it (Qt PDF serialises the work of its engine).
struct PdfFunctions
{
    // A document that belongs to `parent`.
    QObject *(*createDocument)(QObject *parent);
    PdfLoadResult (*load)(QObject *document, const QString &path);
    int (*pageCount)(const QObject *document);
    QSizeF (*pagePointSize)(const QObject *document, int page);
    QImage (*render)(QObject *document, int page, QSize size);
    // The text layer of a page, in reading order; empty for a scanned page.
    QString (*pageText)(QObject *document, int page);
    // A view of every page of the document one below the other, zoomed by setZoomFactor.
    QAbstractScrollArea *(*createView)(QObject *document, QWidget *parent);
    void (*setZoomFactor)(QAbstractScrollArea *view, qreal factor);
};

// The module's one exported entry point.
inline constexpr char pdfFunctionsSymbol[] = "hozonixPdfFunctions";
using PdfFunctionsEntry = const PdfFunctions *(*)();

} // namespace hozonix
