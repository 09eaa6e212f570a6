/*
 * Gives access to the PDF module's function table and turns load results into Japanese messages.
 * The first functions() call loads the module and throws if that fails; later calls get the cached
 * table.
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

QString loadFailure(PdfLoadResult result)
{
    switch (result) {
    case PdfLoadResult::fileNotFound:
        return u"ファイルが見つかりません"_s;
    case PdfLoadResult::notAPdf:
        return u"PDFとして読めません"_s;
    case PdfLoadResult::passwordProtected:
        return u"パスワードで保護されています"_s;
    case PdfLoadResult::unsupportedSecurity:
        return u"対応していない保護方式です"_s;
    // Takes in the results that have no text of their own.
    default:
        return u"読み込めません"_s;
    }
}

} // namespace hozonix::pdf_library
