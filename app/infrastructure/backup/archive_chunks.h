#pragma once

#include "winzip_aes.h"
#include "zip_archive_writer.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace hozonix {

// What the thread that reads the backup's files hands to the thread that writes the archive.
struct ArchiveChunk
{
    enum class Kind { begin, data, end, failed, finished };

    Kind kind = Kind::data;
    ZipArchiveWriter::Entry entry; // begin
    QByteArray data; // begin: the encryption's salt and password check; data: the bytes to encrypt and store
    std::shared_ptr<const winzip_aes::Keys> keys; // begin of an encrypted entry
    bool writerDigests = false; // begin: the writing side takes the content's SHA-256 (bytes stored as they are)
    qint64 contentBytes = 0; // data: how much of the content these bytes stand for
    std::optional<quint32> contentCrc; // end: the content's CRC, unless the stored bytes are the content
    std::exception_ptr error; // failed
};

// Chunks in order from one thread to another, with a limit on the bytes in between so that
// reading never runs far ahead of writing, and the digests that the writing side took going
// back. Either side can stop the other.
class ArchiveChunkQueue
{
public:
    static constexpr qsizetype mostBytes = 16 << 20;
    static constexpr qsizetype spareSize = 1 << 20;
    static constexpr size_t spareBuffers = 40;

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

    // A buffer of `size` bytes, one given back if there is one: memory that has been written
    // once costs the system nothing more, new memory costs it a fault for every page.
    QByteArray buffer(qsizetype size)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_spare.empty()) {
                QByteArray spare = std::move(m_spare.back());
                m_spare.pop_back();
                spare.resize(size);
                return spare;
            }
        }
        return QByteArray(size, Qt::Uninitialized);
    }
    void giveBack(QByteArray buffer)
    {
        std::lock_guard lock(m_mutex);
        if (m_spare.size() < spareBuffers && buffer.capacity() >= spareSize)
            m_spare.push_back(std::move(buffer));
    }

    using Digest = std::pair<QString, QString>; // the entry's name and its SHA-256 in hex
    void digestTaken(Digest digest)
    {
        std::lock_guard lock(m_mutex);
        m_digests.push_back(std::move(digest));
        m_digestsTaken.notify_one();
    }
    // The `count` digests the writing side takes; nothing once it has stopped.
    std::optional<std::vector<Digest>> waitForDigests(size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_digestsTaken.wait(lock, [&] { return m_stopped || m_digests.size() >= count; });
        if (m_digests.size() < count)
            return std::nullopt;
        return std::move(m_digests);
    }

    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_room.notify_all();
        m_digestsTaken.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::condition_variable m_digestsTaken;
    std::vector<Digest> m_digests;
    std::deque<ArchiveChunk> m_chunks;
    std::vector<QByteArray> m_spare;
    qsizetype m_bytes = 0;
    bool m_stopped = false;
};

} // namespace hozonix
