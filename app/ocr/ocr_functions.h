#pragma once

#include <QImage>
#include <QString>

#include <atomic>

namespace hozonix {

// How one picture's recognition ended.
// "unavailable": the engine or its language data cannot be loaded (no fault of the picture).
enum class OcrStatus { read, timedOut, stopped, failed, unavailable };

struct OcrOutcome
{
    OcrStatus status = OcrStatus::failed;
    QString text;
    QString detail; // why it failed, for the log
};

// The OCR engine (Tesseract, Japanese and English) as the OCR module (data/ocr.so) offers it.
// The module is loaded the first time a document is read, so the program starts without the
// engine and its libraries. Each thread that recognises keeps its own engine.
struct OcrFunctions
{
    // The text of a picture of a page, its orientation (a quarter turn or upside down) corrected
    // first. Gives up after `timeLimitMs`, or soon after `stop` becomes true.
    OcrOutcome (*recognize)(const QImage &image, int timeLimitMs, const std::atomic_bool *stop);
};

// The module's one exported entry point.
inline constexpr char ocrFunctionsSymbol[] = "hozonixOcrFunctions";

} // namespace hozonix
