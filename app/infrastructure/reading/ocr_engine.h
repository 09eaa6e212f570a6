#pragma once

#include "ocr/ocr_functions.h"

namespace hozonix::ocr_engine {

// Recognises the text of a picture of a page with the OCR module (data/ocr.so), loaded on first
// use. Raises with the reason when the module, the engine or its language data cannot be loaded.
OcrOutcome recognize(const QImage &image, int timeLimitMs, const std::atomic_bool &stop);

} // namespace hozonix::ocr_engine
