#pragma once

#include <QtGlobal>

namespace hozonix {

// The bounds of reading one document, so that no file (a huge picture, a PDF of hundreds of
// pages, a page the OCR cannot finish) holds the reading up for long or takes much memory.
struct ReadingLimits
{
    int pageTimeLimitMs = 20'000;
    int pageLimit = 100;
    qint64 pixelLimit = 40'000'000; // of a picture (A4 at 600 dpi is 35 million), or of a page rendered for OCR

    // The limits in the section [reading] of "settings.ini" in the data root (keys
    // "pageTimeLimitSeconds", "pageLimit", "pixelLimit"); the defaults above for what is not there.
    static ReadingLimits fromSettings();
};

} // namespace hozonix
