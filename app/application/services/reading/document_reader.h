#pragma once

#include "reading_limits.h"
#include "infrastructure/reading/reader_process.h"
#include "utilities/reading_runner.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace hozonix {

struct EInvoice;
struct SavedMail;

// What reading one file gave.
struct ReadDocument
{
    // interrupted: the reader was killed at the time limit, crashed or answered nonsense; the file
    // may be tried again later (a busy machine can make an ordinary page slow).
    enum class Result { read, unreadable, interrupted, stopped };
    Result result = Result::unreadable;
    QString text;    // as read, page after page; the pages read before a failure when it failed
    QString failure; // why it could not be read (for the log and the stored mark)

    static ReadDocument unreadable(const QString &failure) { return { Result::unreadable, {}, failure }; }
};

// Opens outside files through hozonix-reader, a process of its own with narrow limits, never in
// this one: the text of a PDF or a picture (the text layer, OCR), and the open check that a file
// passes before a viewer of this process loads it. The reader is handed the open file, never its
// path. It is killed when an answer does not come within the page time limit of the one before
// (the first within the start time as well), or the whole document passes the start plus the page
// time limit for each page up to the page limit; a reader that says what cannot be (more pages
// than the limit, a page out of turn) is killed and the file is unreadable with the reason. Each
// thread keeps its own reader for the files that follow. Raises only when the reader cannot be started or cannot read at all (its OCR
// language data are missing): no fault of the file.
class DocumentReader
{
public:
    // A reading stops (its reader killed) as soon as `stopped` says so.
    DocumentReader(const ReadingLimits &limits, std::function<bool()> stopped);
    DocumentReader(const ReadingLimits &limits, const std::atomic_bool &stop);
    // A reading the user waits for, which gives way when the user moves on (or the program ends).
    DocumentReader(const ReadingLimits &limits, const ReadingTurn &turn);

    ReadDocument read(const QString &path) const;
    // Why the file cannot be shown, or nothing when a viewer may open it.
    std::optional<QString> check(const QString &path) const;
    // A saved mail's headers, body and attachments; with `withFiles`, the bytes of each attachment
    // that is a document as well.
    SavedMail mail(const QString &path, bool withFiles) const;
    // An e-invoice's data, read from its XML.
    EInvoice invoice(const QString &path) const;

    // The reader program: hozonix-reader beside this one unless set (tests use a build of it that
    // misbehaves on request).
    static void setProgram(const QString &program);

private:
    // One request about the file at `path`, its answers handed to `take`; `refused` says why the
    // file could not even be opened (and nothing was asked).
    ReaderProcess::Exchange ask(const char *op, const QString &path, const QJsonObject &extra,
                                const std::function<ReaderProcess::Answer(const QJsonObject &)> &take,
                                std::optional<ReadDocument> &refused) const;
    ReadDocument exchange(const char *op, const QString &path) const;

    ReadingLimits m_limits;
    std::function<bool()> m_stopped;
};

} // namespace hozonix
