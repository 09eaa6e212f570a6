#pragma once

#include "reading_limits.h"

#include <QString>

#include <atomic>

class QImage;

namespace hozonix {

// What reading one file gave.
struct ReadDocument
{
    enum class Result { read, unreadable, stopped };
    Result result = Result::unreadable;
    QString text;    // as read, page after page
    QString failure; // why it could not be read (for the log and the stored mark)

    static ReadDocument unreadable(const QString &failure) { return { Result::unreadable, {}, failure }; }
};

// Reads the text of a PDF (its text layer; OCR for a page without one) or of a picture (OCR),
// within the limits. A file that cannot be read is an outcome, not an error; an error is raised
// only when a reading part of the program itself cannot be loaded. Runs on the reading thread.
class DocumentTextReader
{
public:
    DocumentTextReader(const ReadingLimits &limits, const std::atomic_bool &stop);

    ReadDocument read(const QString &path) const;

private:
    ReadDocument readPdf(const QString &path) const;
    ReadDocument readPicture(const QString &path) const;
    ReadDocument recognize(const QImage &image) const;

    ReadingLimits m_limits;
    const std::atomic_bool &m_stop;
};

} // namespace hozonix
