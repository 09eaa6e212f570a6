#pragma once

#include "pdf_load_result.h"

#include <QPdfDocument>

namespace hozonix {

// Qt PDF's load error as the program names it (for those that link Qt PDF: its module and the reader).
inline PdfLoadResult pdfLoadResult(QPdfDocument::Error error)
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

} // namespace hozonix
