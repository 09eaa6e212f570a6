#pragma once

#include <QImage>
#include <QString>

namespace hozonix::ocr {

// How one picture's recognition ended.
// "unavailable": the engine or its language data cannot be loaded (no fault of the picture).
enum class Status { read, timedOut, failed, unavailable };

struct Outcome
{
    Status status = Status::failed;
    QString text;
    QString detail; // why it failed
};

// The text of a picture of a page (Tesseract, Japanese and English), its orientation (a quarter
// turn or upside down) corrected first. Gives up after `timeLimitMs` of recognising words; the
// phases before that are bounded by the program, which kills the reader at its time limit.
Outcome recognize(const QImage &image, int timeLimitMs);

} // namespace hozonix::ocr
