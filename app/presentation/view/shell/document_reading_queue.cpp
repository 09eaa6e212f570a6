/*
 * Drives one long-running coroutine that picks an unread stored file, reads it and stores the
 * outcome before picking the next. Data access goes through DataRunner and reading through
 * ReadingRunner; the positions and counters are changed only by the coroutine itself. Calls from
 * outside leave a flag and emit a signal: m_recount with woken, m_paused with resumed. Each pass
 * looks at the pause first, then at a requested recount, then for a file.
 */
#include "document_reading_queue.h"

#include "application/services/reading/document_reading_service.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"
#include "utilities/reading_runner.h"

#include <QCoroSignal>

using namespace Qt::StringLiterals;

namespace hozonix {

DocumentReadingQueue &DocumentReadingQueue::instance()
{
    // Lives as long as the program: its loop may be waiting when the program ends.
    static auto *queue = new DocumentReadingQueue;
    return *queue;
}

DocumentReadingQueue::DocumentReadingQueue(QObject *parent)
    : QObject(parent)
    , m_limits(ReadingLimits::fromSettings())
{
}

void DocumentReadingQueue::start()
{
    // The flag is never cleared, so there is at most one loop, and one that has ended is not
    // started again.
    if (m_started)
        return;
    m_started = true;
    run();
}

void DocumentReadingQueue::wake()
{
    comeIn(Recount::newFiles);
}

void DocumentReadingQueue::dataReplaced()
{
    comeIn(Recount::everything);
}

void DocumentReadingQueue::comeIn(Recount recount)
{
    // The enum is ordered by strength, so a pending request for everything is not weakened by a
    // later one for new files.
    m_recount = std::max(m_recount, recount);
    if (m_idle)
        Q_EMIT woken();
}

void DocumentReadingQueue::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    // Set before the signals, because the loop checks it again when resumed arrives. A document
    // already being read is still finished and stored.
    m_paused = paused;
    Q_EMIT progressChanged();
    if (!paused)
        Q_EMIT resumed();
}

// What is left to read: the files stored since the last count are added (a look at the newest
// ids only); after a restore everything is counted and both runs start again.
QCoro::Task<void> DocumentReadingQueue::recount()
{
    const bool everything = m_recount == Recount::everything;
    // Cleared before the wait, so a request that comes in during the count is not wiped when the
    // count ends.
    m_recount = Recount::none;
    auto counting = DataRunner::run([after = everything ? 0 : m_countedUpTo] {
        DocumentReadingService service;
        return std::pair(service.newestStoredFileId(), service.unreadCount(after));
    });
    const auto [newest, unread] = co_await std::move(counting);
    if (everything) {
        // The newest id splits the two runs: files stored later belong to the new run, and the old
        // run starts again from 0.
        m_newFrom = newest;
        m_oldFrom = 0;
        m_done = 0;
        m_total = unread;
    } else {
        // Added to the running total: with 7 counted up to id 120 and 3 unread after it, the total
        // becomes 10.
        m_total += unread;
    }
    m_countedUpTo = newest;
    Q_EMIT progressChanged();
}

// Tries the new run first, then the old one, and moves the position of the run that gave the file.
// With m_newFrom at 120, file 121 moves m_newFrom to 121, while file 30 moves m_oldFrom to 30.
QCoro::Task<std::optional<UnreadStoredFile>> DocumentReadingQueue::pickNext()
{
    auto picking = DataRunner::run([newFrom = m_newFrom, oldFrom = m_oldFrom] {
        DocumentReadingService service;
        std::optional<UnreadStoredFile> file = service.nextUnread(newFrom);
        return file ? file : service.nextUnread(oldFrom);
    });
    std::optional<UnreadStoredFile> file = co_await std::move(picking);
    if (!file)
        m_oldFrom = m_newFrom; // everything up to there has been looked through
    else if (file->physicalFileId > m_newFrom)
        m_newFrom = file->physicalFileId;
    else
        m_oldFrom = file->physicalFileId;
    co_return file;
}

QCoro::Task<void> DocumentReadingQueue::run()
{
    try {
        // Data of a newer version are not touched; a restore may bring data of this one.
        for (;;) {
            auto checking = DataRunner::run([] { return DocumentReadingService::dataOfThisVersion(); });
            if (co_await std::move(checking))
                break;
            qCInfo(lcUi) << "DocumentReadingQueue: the data belong to a newer version; nothing is read";
            // Lets comeIn emit woken, after which the version is checked again. m_recount is left
            // as it is, so the first pass below still counts.
            m_idle = true;
            co_await qCoro(this, &DocumentReadingQueue::woken);
            m_idle = false;
        }
        for (;;) {
            if (m_paused) {
                co_await qCoro(this, &DocumentReadingQueue::resumed);
                continue;
            }
            if (m_recount != Recount::none) {
                auto counting = recount();
                co_await std::move(counting);
            }
            auto picking = pickNext();
            const std::optional<UnreadStoredFile> next = co_await std::move(picking);
            if (!next) {
                // Back to zero so that hasWork() is false and the next batch counts from its own
                // start: 3 new files show as 0 of 3.
                m_done = m_total = 0;
                Q_EMIT progressChanged();
                m_idle = true;
                co_await qCoro(this, &DocumentReadingQueue::woken);
                m_idle = false;
                continue;
            }
            // The limits are copied for each document, so setLimits takes effect from the next
            // one.
            auto reading = ReadingRunner::run([path = DocumentReadingService::pathOf(*next), limits = m_limits] {
                return DocumentTextReader(limits, ReadingRunner::stopRequested()).read(path);
            });
            const ReadDocument read = co_await std::move(reading);
            // Leaves before anything is stored, so the interrupted document stays unread.
            if (read.result == ReadDocument::Result::stopped)
                co_return;
            auto storing = DataRunner::run([file = *next, read] { return DocumentReadingService().record(file, read); });
            co_await std::move(storing);
            // Capped, since a file may be picked before it has been counted; 7 of 7 then stays 7
            // of 7.
            m_done = std::min(m_done + 1, m_total);
            Q_EMIT progressChanged();
            // Sent after the storing has finished, so a listener can already find the outcome.
            Q_EMIT documentRead(next->electricFileId);
        }
    } catch (const std::exception &error) {
        // The documents stay unread and are taken up again at the next start.
        qCWarning(lcUi).noquote() << u"DocumentReadingQueue stopped: "_s % errorText(error);
        m_done = m_total = 0;
        Q_EMIT progressChanged();
    }
}

} // namespace hozonix
