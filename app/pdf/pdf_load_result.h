#pragma once

#include <QString>

namespace hozonix {

// What loading a PDF gave.
enum class PdfLoadResult { loaded, fileNotFound, notAPdf, passwordProtected, unsupportedSecurity, unreadable };

// Why a PDF could not be loaded, in the user's words.
inline QString pdfLoadFailure(PdfLoadResult result)
{
    using namespace Qt::StringLiterals;
    switch (result) {
    case PdfLoadResult::fileNotFound:
        return u"ファイルが見つかりません"_s;
    case PdfLoadResult::notAPdf:
        return u"PDFとして読めません"_s;
    case PdfLoadResult::passwordProtected:
        return u"パスワードで保護されています"_s;
    case PdfLoadResult::unsupportedSecurity:
        return u"対応していない保護方式です"_s;
    default:
        return u"読み込めません"_s;
    }
}

} // namespace hozonix
