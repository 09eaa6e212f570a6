/*
 * Loads the PDF module from the data folder beside the program at first use and hands out its
 * table of functions.
 */
#include "pdf_library.h"

#include "utilities/error_text.h"
#include "utilities/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLibrary>

using namespace Qt::StringLiterals;

namespace hozonix::pdf_library {

namespace {

// Throws with the loader's own message when the module or its entry symbol cannot be resolved, so
// the caller of functions() must expect an exception.
const PdfFunctions *load()
{
    QElapsedTimer timer;
    timer.start();
    static QLibrary module(QDir(QCoreApplication::applicationDirPath()).filePath(u"data/pdf.so"_s));
    const auto entry = reinterpret_cast<PdfFunctionsEntry>(module.resolve(pdfFunctionsSymbol));
    if (!entry)
        throw runtimeError(u"PDFを表示する部品を読み込めません（"_s % module.errorString() % u"）"_s);
    qCDebug(lcUi) << "pdf_library: the PDF module loaded in" << timer.elapsed() << "ms";
    return entry();
}

} // namespace

const PdfFunctions &functions()
{
    // Loaded once; a failure is tried again at the next use.
    static const PdfFunctions *loaded = nullptr;
    if (!loaded)
        loaded = load();
    return *loaded;
}

} // namespace hozonix::pdf_library
