#pragma once

#include "winzip_aes.h"
#include "zip_archive_writer.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace hozonix {

// What the thread that reads the backup's files hands to the thread that writes the archive.
struct ArchiveChunk
{
    enum class Kind { begin, data, end, failed, finished };

    Kind kind = Kind::data;
    ZipArchiveWriter::Entry entry; // begin
    QByteArray data; // begin: the encryption's salt and password check; data: the stored bytes
    std::shared_ptr<const winzip_aes::Keys> keys; // begin of an encrypted entry
    qint64 contentBytes = 0; // data: how much of the content these bytes stand for
    std::optional<quint32> contentCrc; // end: the content's CRC, unless the stored bytes are the content
    std::exception_ptr error; // failed
};

// Chunks in order from one thread to another, with a limit on the bytes in between so that
// reading never runs far ahead of writing. Either side can stop the other.
class ArchiveChunkQueue
{
public:
    static constexpr qsizetype mostBytes = 16 << 20;

    // False once the other side has stopped.
    bool push(ArchiveChunk chunk)
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [&] { return m_stopped || m_bytes < mostBytes; });
        if (m_stopped)
            return false;
        m_bytes += chunk.data.size();
        m_chunks.push_back(std::move(chunk));
        m_ready.notify_one();
        return true;
    }

    // Every chunk that is waiting (at least one).
    std::deque<ArchiveChunk> takeAll()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_chunks.empty(); });
        std::deque<ArchiveChunk> taken;
        taken.swap(m_chunks);
        m_bytes = 0;
        m_room.notify_one();
        return taken;
    }

    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_room.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<ArchiveChunk> m_chunks;
    qsizetype m_bytes = 0;
    bool m_stopped = false;
};

} // namespace hozonix
