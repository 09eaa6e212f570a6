#pragma once

#include "pdf_load_result.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

class QAbstractScrollArea;
class QObject;
class QWidget;

namespace hozonix {

// Qt PDF as the PDF module (data/pdf.so) offers it. The module is loaded the first time a PDF is
// shown or printed, so the program starts without Qt PDF and its libraries. Documents and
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
    // A view of every page of the document one below the other, zoomed by setZoomFactor.
    QAbstractScrollArea *(*createView)(QObject *document, QWidget *parent);
    void (*setZoomFactor)(QAbstractScrollArea *view, qreal factor);
};

// The module's one exported entry point.
inline constexpr char pdfFunctionsSymbol[] = "hozonixPdfFunctions";
using PdfFunctionsEntry = const PdfFunctions *(*)();

} // namespace hozonix
