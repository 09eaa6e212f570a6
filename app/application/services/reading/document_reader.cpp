/*
 * Runs one request against the calling thread's reader process and folds its answers into a
 * ReadDocument. read() and check() differ only in the operation they name; exchange() sends the
 * path with the limits and examines each answer in a callback: the page count, the pages in order,
 * then the closing answer. How the exchange ended decides whether that outcome stands or is
 * replaced. The program path is shared between threads under a mutex, while each reader process
 * belongs to one thread.
 */
#include "document_reader.h"

#include "infrastructure/reading/reader_process.h"
#include "protocol/reader_protocol.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QMutex>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Guards chosenProgram, which setProgram() may change while reading threads look it up.
QMutex programMutex;
QString chosenProgram;

QString readerProgram()
{
    const QMutexLocker lock(&programMutex);
    return chosenProgram.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(u"hozonix-reader"_s)
                                   : chosenProgram;
}

// This thread's reader, made anew when the program or its memory limit changed.
ReaderProcess &threadReader(const ReadingLimits &limits)
{
    // The process together with the values it was started with, so that a change in them can be
    // noticed.
    struct Kept
    {
        QString program;
        qint64 memoryLimitMiB = 0;
        std::unique_ptr<ReaderProcess> process;
    };
    thread_local Kept kept;
    const QString program = readerProgram();
    // Only these two values call for a new process. The page and pixel limits go out with each
    // request, so changing them does not.
    if (!kept.process || kept.program != program || kept.memoryLimitMiB != limits.memoryLimitMiB) {
        // The reading runner's background thread runs at the lowest priority; its reader too.
        const bool background = QThread::currentThread()->priority() == QThread::LowestPriority;
        kept.process = std::make_unique<ReaderProcess>(program, limits.memoryLimitMiB, background);
        kept.program = program;
        kept.memoryLimitMiB = limits.memoryLimitMiB;
    }
    return *kept.process;
}

// The reader's time for a file of `pages` pages: the start, then each page and the loading.
qint64 allowedMs(const ReadingLimits &limits, qint64 pages)
{
    // With 10000 ms for the start and 2000 ms a page, 0 pages allow 12000 ms and 3 pages 18000 ms.
    return qint64(limits.startTimeLimitMs) + qint64(limits.pageTimeLimitMs) * (pages + 1);
}

} // namespace

// The flag is held by reference and must outlive this object.
DocumentReader::DocumentReader(const ReadingLimits &limits, const std::atomic_bool &stop)
    : m_limits(limits)
    , m_stop(stop)
{
}

void DocumentReader::setProgram(const QString &program)
{
    const QMutexLocker lock(&programMutex);
    chosenProgram = program;
}

ReadDocument DocumentReader::read(const QString &path) const
{
    return exchange("read", path);
}

std::optional<QString> DocumentReader::check(const QString &path) const
{
    // A stopped check returns an empty reason rather than nothing, so callers must test the
    // optional, not the text.
    const ReadDocument opened = exchange("check", path);
    if (opened.result == ReadDocument::Result::read)
        return std::nullopt;
    return opened.failure;
}

ReadDocument DocumentReader::exchange(const char *op, const QString &path) const
{
    const QJsonObject request { { u"op"_s, QString::fromLatin1(op) }, { u"path"_s, path },
        { u"pageTimeMs"_s, m_limits.pageTimeLimitMs }, { u"pageLimit"_s, m_limits.pageLimit },
        { u"pixelLimit"_s, double(m_limits.pixelLimit) } };
    QElapsedTimer started;
    started.start();
    // The reader's answers, checked as they come: nothing it says is taken on trust.
    qint64 pages = -1;
    QStringList texts;
    ReadDocument outcome;
    const auto take = [&](const QJsonObject &answer, QDeadlineTimer &deadline) {
        // The count is taken once. A second one falls through and ends as unexpected, so the
        // reader cannot keep extending its own deadline.
        if (answer.contains(u"pages"_s) && pages < 0) {
            pages = answer.value(u"pages"_s).toInteger(-1);
            if (pages < 0)
                return ReaderProcess::Answer::unexpected;
            // Time already used is deducted: if 18000 ms are allowed and the count arrives after
            // 1500 ms, 16500 ms remain.
            deadline.setRemainingTime(allowedMs(m_limits, pages) - started.elapsed());
            return ReaderProcess::Answer::more;
        }
        if (answer.contains(u"page"_s)) {
            // Pages are numbered from 0 without gaps: after two texts only page 2 is accepted, and
            // only if the count is above 2. A missing or non-numeric value becomes -1 and never
            // matches.
            if (answer.value(u"page"_s).toInteger(-1) != texts.size() || texts.size() >= pages
                || !answer.value(u"text"_s).isString())
                return ReaderProcess::Answer::unexpected;
            texts.append(answer.value(u"text"_s).toString());
            return ReaderProcess::Answer::more;
        }
        // An unreadable file must come with a reason; without one the answer counts as unexpected.
        const QString done = answer.value(u"done"_s).toString();
        outcome.failure = answer.value(u"failure"_s).toString();
        if (done == QLatin1StringView(reader_protocol::outcome::read))
            outcome.result = ReadDocument::Result::read;
        else if (done == QLatin1StringView(reader_protocol::outcome::unreadable) && !outcome.failure.isEmpty())
            outcome.result = ReadDocument::Result::unreadable;
        else if (done == QLatin1StringView(reader_protocol::outcome::unavailable))
            throw runtimeError(outcome.failure.isEmpty() ? u"読み取りプログラムが文字を読み取れません"_s : outcome.failure);
        else
            return ReaderProcess::Answer::unexpected;
        return ReaderProcess::Answer::last;
    };
    // The page count is still unknown, so the first deadline allows for none; the callback resets
    // it when the count arrives.
    const ReaderProcess::Exchange exchanged =
        threadReader(m_limits).exchange(request, QDeadlineTimer(allowedMs(m_limits, 0)), take, m_stop);
    // Joined before the ending is examined, so an interrupted reading keeps the pages it got; a
    // stopped one drops them.
    outcome.text = texts.join(u'\n');
    switch (exchanged.ending) {
    case ReaderProcess::Ending::answered:
        break;
    case ReaderProcess::Ending::stopped:
        return { ReadDocument::Result::stopped, {}, {} };
    case ReaderProcess::Ending::timedOut:
    case ReaderProcess::Ending::crashed:
    case ReaderProcess::Ending::broken:
        outcome.result = ReadDocument::Result::interrupted;
        // Names the page being worked on, counted from 1: after two finished pages it is page 3.
        // Without a positive page count the detail stands alone.
        outcome.failure = pages > 0 ? u"%1（%2ページ目）"_s.arg(exchanged.detail).arg(texts.size() + 1) : exchanged.detail;
        qCWarning(lcService).noquote() << u"DocumentReader: "_s % outcome.failure % u": "_s % path;
        break;
    }
    qCDebug(lcService) << "DocumentReader:" << op << "in" << started.elapsed() << "ms";
    return outcome;
}

} // namespace hozonix
