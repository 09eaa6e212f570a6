#pragma once

#include <QCoroTask>

#include <functional>

class QImage;
class QObject;
class QPrinter;
class QWidget;

namespace hozonix {

// A viewer whose document can be printed.
class PrintableDocument
{
public:
    virtual ~PrintableDocument() = default;
    virtual void print(QPrinter &printer) const = 0;
};

namespace document_printing {

// Every page of the PDF (a document of the PDF module), rendered at the printer's resolution (at
// most 600 dpi) and fitted to the printable area.
void printPdf(QObject &document, QPrinter &printer);
// The image on one page, fitted to the printable area.
void printImage(const QImage &image, QPrinter &printer);
// Asks with the platform's print dialog (awaited, no nested event loop) and prints the viewer's
// document when the user confirms and the viewer is still there. Raises when the printer fails.
QCoro::Task<void> askAndPrint(QWidget *viewer);
// The same for what `print` paints, while `parent` is there.
QCoro::Task<void> askAndPrint(QWidget *parent, std::function<void(QPrinter &)> print);

} // namespace document_printing

} // namespace hozonix
