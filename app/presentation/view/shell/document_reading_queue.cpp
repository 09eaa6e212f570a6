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
    if (m_started)
        return;
    m_started = true;
    run();
}

void DocumentReadingQueue::wake()
{
    m_recount = true;
    if (m_idle)
        Q_EMIT woken();
}

void DocumentReadingQueue::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    Q_EMIT progressChanged();
    if (!paused)
        Q_EMIT resumed();
}

// What is left to read, counted again when documents came in.
QCoro::Task<void> DocumentReadingQueue::recount()
{
    m_recount = false;
    auto counting = DataRunner::run([] { return DocumentReadingService().unreadCount(); });
    const qint64 unread = co_await std::move(counting);
    if (unread == 0)
        m_done = 0;
    m_total = m_done + unread;
    Q_EMIT progressChanged();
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
            m_idle = true;
            co_await qCoro(this, &DocumentReadingQueue::woken);
            m_idle = false;
        }
        auto newest = DataRunner::run([] { return DocumentReadingService().newestStoredFileId(); });
        m_newerThan = co_await std::move(newest);
        auto counting = recount();
        co_await std::move(counting);
        qint64 unrecorded = 0;
        for (;;) {
            if (m_paused) {
                co_await qCoro(this, &DocumentReadingQueue::resumed);
                continue;
            }
            if (m_recount) {
                auto again = recount();
                co_await std::move(again);
            }
            auto picking = DataRunner::run([after = m_newerThan] { return DocumentReadingService().nextUnread(after); });
            const std::optional<UnreadStoredFile> next = co_await std::move(picking);
            if (!next) {
                m_done = m_total = 0;
                Q_EMIT progressChanged();
                m_idle = true;
                co_await qCoro(this, &DocumentReadingQueue::woken);
                m_idle = false;
                continue;
            }
            // A file that could not be recorded and comes again would be read for ever.
            if (next->physicalFileId == unrecorded)
                throw runtimeError(u"読み取った文書を保存できません（"_s % next->saveFilename % u"）"_s);
            auto reading = ReadingRunner::run([path = DocumentReadingService::pathOf(*next), limits = m_limits] {
                return DocumentTextReader(limits, ReadingRunner::stopRequested()).read(path);
            });
            const ReadDocument read = co_await std::move(reading);
            if (read.result == ReadDocument::Result::stopped)
                co_return;
            auto storing = DataRunner::run([file = *next, read] { return DocumentReadingService().record(file, read); });
            const bool recorded = co_await std::move(storing);
            unrecorded = recorded ? 0 : next->physicalFileId;
            m_done = std::min(m_done + 1, m_total);
            Q_EMIT progressChanged();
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
