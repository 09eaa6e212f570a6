#include "document_reading_queue.h"

#include "application/services/store_changes.h"
#include "document_reading_service.h"
#include "infrastructure/database/tables/document_texts_table_provider.h"
#include "reading_settings.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"
#include "utilities/reading_runner.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QScopeGuard>

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// A database busy behind other work (a long check of hozonix-cli) is waited for, this long each time.
constexpr auto busyRetry = std::chrono::seconds(5);

bool transient(const SQLite::Exception &error)
{
    const int code = error.getErrorCode() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// The reading of one stored file, on whichever reading thread takes it.
auto readingOf(const UnreadStoredFile &file, const ReadingLimits &limits)
{
    return [path = DocumentReadingService::pathOf(file), limits] {
        return DocumentReader(limits, ReadingRunner::stopRequested()).read(path);
    };
}

} // namespace

DocumentReadingQueue &DocumentReadingQueue::instance()
{
    // Lives as long as the program: its loop may be waiting when the program ends.
    static auto *queue = new DocumentReadingQueue;
    return *queue;
}

DocumentReadingQueue::DocumentReadingQueue(QObject *parent)
    : QObject(parent)
    , m_limits(ReadingLimits::fromSettings())
    , m_paused(ReadingSettings().paused())
{
    connect(&StoreChanges::instance(), &StoreChanges::documentsStored, this, [this] { comeIn(Recount::newFiles); });
    connect(&StoreChanges::instance(), &StoreChanges::dataReplaced, this, [this] { comeIn(Recount::everything); });
}

void DocumentReadingQueue::start()
{
    if (m_started)
        return;
    m_started = true;
    run();
}

void DocumentReadingQueue::comeIn(Recount recount)
{
    if (recount == Recount::everything)
        ++m_generation;
    m_recount = std::max(m_recount, recount);
    // Restored data may hold texts whose clues were never taken.
    m_cluesOfEarlierTexts = m_cluesOfEarlierTexts || recount == Recount::everything;
    // Once only: the loop's wait takes the signal queued, and a second one would reach a wait
    // that is over.
    if (m_idle) {
        m_idle = false;
        Q_EMIT woken();
    }
}

void DocumentReadingQueue::setSecondReaderAllowed(bool allowed)
{
    m_secondReaderAllowed = allowed;
    startBeside();
}

// The second reader runs while the user is away, nothing is paused and the first reader has
// counted what there is to read; it ends by itself when one of these ends or nothing is left.
void DocumentReadingQueue::startBeside()
{
    if (m_besideRunning || !m_secondReaderAllowed || !m_started || m_paused || m_idle
        || m_recount != Recount::none || !m_stopReason.isEmpty() || ReadingRunner::stopRequested())
        return;
    m_besideRunning = true;
    readBeside();
}

QCoro::Task<void> DocumentReadingQueue::readBeside()
{
    try {
        while (m_secondReaderAllowed && !m_paused && m_recount == Recount::none && !ReadingRunner::stopRequested()) {
            const int generation = m_generation;
            auto picking = pickNext();
            const std::optional<UnreadStoredFile> next = co_await std::move(picking);
            if (!next)
                break;
            auto reading = ReadingRunner::runBeside(readingOf(*next, m_limits));
            const ReadDocument read = co_await std::move(reading);
            auto storing = store(*next, read, generation);
            co_await std::move(storing);
        }
    } catch (const std::exception &error) {
        // The first reader goes on; what this one had taken is read again at the next start.
        qCWarning(lcService).noquote() << u"DocumentReadingQueue: the second reader stopped: "_s % errorText(error);
    }
    m_besideRunning = false;
}

void DocumentReadingQueue::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    ReadingSettings().setPaused(paused);
    Q_EMIT progressChanged();
    if (!paused && m_waitingForResume) {
        m_waitingForResume = false;
        Q_EMIT resumed();
    }
    startBeside();
}

QCoro::Task<void> DocumentReadingQueue::readAgain(qint64 electricFileId)
{
    auto forgetting = DataRunner::run([electricFileId] { DocumentReadingService().readAgain(electricFileId); });
    co_await std::move(forgetting);
    if (!m_askedAgain.contains(electricFileId)) {
        m_askedAgain.append(electricFileId);
        ++m_total;
    }
    Q_EMIT progressChanged();
    comeIn(Recount::none);
}

// What is left to read: the files stored since the last count are added (a look at the newest
// ids only); after a restore everything is counted and both runs start again.
QCoro::Task<void> DocumentReadingQueue::recount()
{
    const bool everything = m_recount == Recount::everything;
    m_recount = Recount::none;
    auto counting = DataRunner::run([after = everything ? 0 : m_countedUpTo] {
        DocumentReadingService service;
        return std::pair(service.newestStoredFileId(), service.unreadCount(after));
    });
    const auto [newest, unread] = co_await std::move(counting);
    if (everything) {
        m_newFrom = newest;
        m_oldFrom = 0;
        m_done = 0;
        m_total = unread;
        // Documents asked for again are unread and lie ahead of the runs now (and after a restore
        // their ids may name other documents).
        m_askedAgain.clear();
    } else {
        m_total += unread;
    }
    m_countedUpTo = newest;
    Q_EMIT progressChanged();
}

QCoro::Task<std::optional<UnreadStoredFile>> DocumentReadingQueue::pickNext()
{
    while (m_picking)
        co_await qCoro(this, &DocumentReadingQueue::picked);
    m_picking = true;
    // The one waiting is woken from the event loop, not from inside this pick's end.
    const auto done = qScopeGuard([this] {
        m_picking = false;
        QMetaObject::invokeMethod(this, [this] { Q_EMIT picked(); }, Qt::QueuedConnection);
    });
    while (!m_askedAgain.isEmpty()) {
        auto asking = DataRunner::run([id = m_askedAgain.constFirst()] { return DocumentReadingService().unreadCurrentOf(id); });
        std::optional<UnreadStoredFile> asked = co_await std::move(asking);
        m_askedAgain.removeFirst();
        if (asked)
            co_return asked;
        m_total = std::max(m_done, m_total - 1); // read meanwhile
    }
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

// Reads one document, or waits when there is none.
QCoro::Task<void> DocumentReadingQueue::readNext()
{
    if (m_recount != Recount::none) {
        auto counting = recount();
        co_await std::move(counting);
    }
    startBeside();
    const int generation = m_generation;
    auto picking = pickNext();
    const std::optional<UnreadStoredFile> next = co_await std::move(picking);
    if (!next) {
        m_done = m_total = 0;
        Q_EMIT progressChanged();
        m_idle = true;
        co_await qCoro(this, &DocumentReadingQueue::woken);
        co_return;
    }
    auto reading = ReadingRunner::run(readingOf(*next, m_limits));
    const ReadDocument read = co_await std::move(reading);
    auto storing = store(*next, read, generation);
    co_await std::move(storing);
}

QCoro::Task<void> DocumentReadingQueue::store(UnreadStoredFile file, ReadDocument read, int generation)
{
    // The program ends: the document is read again at the next start. After a restore, the ids
    // may name other files: it is read again if it is still there.
    if (read.result == ReadDocument::Result::stopped || generation != m_generation)
        co_return;
    auto storing = DataRunner::run([file, read] { return DocumentReadingService().record(file, read); });
    co_await std::move(storing);
    m_done = std::min(m_done + 1, m_total);
    Q_EMIT progressChanged();
    Q_EMIT documentRead(file.electricFileId);
}

QCoro::Task<void> DocumentReadingQueue::run()
{
    try {
        // Data of a newer version are not touched; a restore may bring data of this one.
        for (;;) {
            auto checking = DataRunner::run([] { return DocumentReadingService::dataOfThisVersion(); });
            if (co_await std::move(checking))
                break;
            qCInfo(lcService) << "DocumentReadingQueue: the data belong to a newer version; nothing is read";
            m_idle = true;
            co_await qCoro(this, &DocumentReadingQueue::woken);
        }
        while (!ReadingRunner::stopRequested()) {
            if (m_paused) {
                m_waitingForResume = true;
                co_await qCoro(this, &DocumentReadingQueue::resumed);
                continue;
            }
            bool busy = false;
            try {
                if (m_cluesOfEarlierTexts) {
                    // Texts read before their clues were kept, a batch at a time between the
                    // data's other work, so that earlier documents teach their suppliers too.
                    auto taking = DataRunner::run([] { return DocumentReadingService().takeCluesOfEarlierTexts(200); });
                    m_cluesOfEarlierTexts = co_await std::move(taking) > 0;
                } else {
                    auto reading = readNext();
                    co_await std::move(reading);
                }
            } catch (const SQLite::Exception &error) {
                if (!transient(error))
                    throw;
                qCWarning(lcService).noquote() << u"DocumentReadingQueue: the database is busy; trying again: "_s
                        % errorText(error);
                busy = true;
            }
            if (busy) {
                // What was counted is counted again once the database answers.
                m_recount = Recount::everything;
                co_await QCoro::sleepFor(busyRetry);
            }
        }
    } catch (const std::exception &error) {
        // The documents stay unread and are taken up again at the next start.
        m_stopReason = errorText(error);
        qCWarning(lcService).noquote() << u"DocumentReadingQueue stopped: "_s % m_stopReason;
        m_done = m_total = 0;
        Q_EMIT progressChanged();
    }
}

} // namespace hozonix
