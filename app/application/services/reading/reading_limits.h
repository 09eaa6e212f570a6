#pragma once

#include <QList>
#include <QString>

namespace hozonix {

// The bounds of reading one document, so that no file (a huge picture, a PDF of hundreds of
// pages, a page the OCR cannot finish) holds the reading up for long or takes much memory.
struct ReadingLimits
{
    int pageTimeLimitMs = 20'000;
    int pageLimit = 100;
    qint64 pixelLimit = 40'000'000; // of a picture (A4 at 600 dpi is 35 million), or of a page rendered for OCR
    qint64 memoryLimitMiB = 2048;   // of the reader process
    // What the reader may take to start and open a file before its pages are counted; a reader
    // is killed once it passes this plus the page time limit for each page (and the loading).
    int startTimeLimitMs = 15'000;

    // The limits in the section [reading] of "settings.ini" in the data root (keys
    // "pageTimeLimitSeconds", "pageLimit", "pixelLimit", "memoryLimitMiB", "startTimeLimitSeconds"), each brought into a
    // sane range; the defaults above for what is not there or not a number.
    static ReadingLimits fromSettings();

    // Each limit as "settings.ini" holds it: its key, what it is called on the settings page, its
    // unit, its range and its default (in the unit of the file: seconds, pages, pixels, MiB).
    struct Setting
    {
        QString key;
        QString label;
        QString unit;
        qint64 lowest = 0;
        qint64 highest = 0;
        qint64 fallback = 0;
    };
    static const QList<Setting> &settings();
    // The value of one of them now (brought into its range).
    static qint64 setting(const Setting &setting);
    // Writes one of them, brought into its range.
    static void store(const Setting &setting, qint64 value);
};

} // namespace hozonix
