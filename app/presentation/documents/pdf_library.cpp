/*
 * Gets the PDF function table from the shared module loader, giving it the file, symbol and
 * failure text.
 */
#include "pdf_library.h"

#include "utilities/module_library.h"

using namespace Qt::StringLiterals;

namespace hozonix::pdf_library {

const PdfFunctions &functions()
{
    return module_library::functions<PdfFunctions>(u"pdf.so"_s, pdfFunctionsSymbol,
                                                   u"PDFを表示する部品を読み込めません"_s);
}

} // namespace hozonix::pdf_library
