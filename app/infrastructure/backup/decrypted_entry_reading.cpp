#include "zip_support.h"

#include "utilities/error_text.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace hozonix::zip_support {

namespace {

// Chunks small enough that a document of a few hundred kilobytes goes through both sides at
// once, and enough of them decrypted ahead that neither side waits on a short pause of the other.
constexpr qsizetype chunkSize = 128 << 10;
constexpr size_t chunksAhead = 8;

// The decrypted content of one read, where it lies in its buffer.
struct DecryptedChunk
{
    QByteArray buffer;
    qsizetype from = 0;
    qsizetype size = 0;
};

// Decrypted chunks in order from the decrypting thread to the inflating one, with the buffers
// going back to be read into again. The decrypting side ends with `finished` or `failed`; the
// inflating side can stop it.
class DecryptedChunks
{
public:
    DecryptedChunks(std::vector<QByteArray> &buffers, qsizetype bufferSize)
        : m_spare(buffers)
        , m_bufferSize(bufferSize)
    {
    }

    // False once the inflating side has stopped.
    bool push(DecryptedChunk chunk)
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [&] { return m_stopped || m_chunks.size() < chunksAhead; });
        if (m_stopped)
            return false;
        m_chunks.push_back(std::move(chunk));
        m_ready.notify_one();
        return true;
    }
    void finished() { end({}); }
    void failed(std::exception_ptr error) { end(std::move(error)); }

    // The next chunk; none at the end. Raises what the decrypting side raised.
    std::optional<DecryptedChunk> take()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_chunks.empty() || m_ended; });
        if (!m_chunks.empty()) {
            DecryptedChunk chunk = std::move(m_chunks.front());
            m_chunks.pop_front();
            m_room.notify_one();
            return chunk;
        }
        if (m_error)
            std::rethrow_exception(m_error);
        return std::nullopt;
    }

    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_room.notify_all();
    }
    bool stopped()
    {
        std::lock_guard lock(m_mutex);
        return m_stopped;
    }

    QByteArray buffer()
    {
        std::lock_guard lock(m_mutex);
        if (m_spare.empty())
            return QByteArray(m_bufferSize, Qt::Uninitialized);
        QByteArray spare = std::move(m_spare.back());
        m_spare.pop_back();
        return spare;
    }
    void giveBack(QByteArray buffer)
    {
        std::lock_guard lock(m_mutex);
        m_spare.push_back(std::move(buffer));
    }

private:
    void end(std::exception_ptr error)
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_error = std::move(error);
        m_ready.notify_one();
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<DecryptedChunk> m_chunks;
    std::vector<QByteArray> &m_spare;
    const qsizetype m_bufferSize;
    std::exception_ptr m_error;
    bool m_ended = false;
    bool m_stopped = false;
};

// What the decrypting thread does for one entry, and then for the entry after it.
struct Decryption
{
    zip_t *archive;
    zip_file_t *entry;
    const zip_stat_t &stat;
    const QString &name;
    const Secret &password;
    const EntryDecryptor::PreparedKeys *keys;    // derived while the entry before was read
    zip_uint64_t next;                            // the entry after this one
    std::optional<EntryDecryptor::PreparedKeys> nextKeys; // its keys, derived here
};

void decrypt(Decryption &decryption, DecryptedChunks &chunks)
{
    const QString &name = decryption.name;
    zip_file_t *entry = decryption.entry;
    try {
        EntryDecryptor decryptor(name, decryption.password, decryption.stat.comp_size, decryption.keys);
        while (!chunks.stopped()) {
            QByteArray buffer = chunks.buffer();
            const zip_int64_t read = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
            if (read < 0)
                throw runtimeError(u"バックアップファイルが壊れています: "_s % name % u" ("_s % errorText(entry) % u")"_s);
            if (read == 0) {
                decryptor.finish();
                chunks.finished();
                // While the other thread inflates what is left of this entry.
                decryption.nextKeys = EntryDecryptor::prepare(decryption.archive, decryption.next, decryption.password);
                return;
            }
            DecryptedChunk chunk;
            decryptor.add(buffer.data(), read, [&](const char *data, qint64 size) {
                chunk.from = data - buffer.constData();
                chunk.size = size;
            });
            chunk.buffer = std::move(buffer);
            if (chunk.size == 0)
                chunks.giveBack(std::move(chunk.buffer));
            else if (!chunks.push(std::move(chunk)))
                return;
        }
    } catch (...) {
        chunks.failed(std::current_exception());
    }
}

} // namespace

void EntryReader::readDecrypted(zip_uint64_t index, zip_file_t *entry, const zip_stat_t &stat, const QString &name,
    const Sink &sink)
{
    EntryInflater inflater(name, stat.size, m_inflated);
    DecryptedChunks chunks(m_decryptionBuffers, chunkSize);
    const std::optional<EntryDecryptor::PreparedKeys> keys = std::exchange(m_preparedKeys, std::nullopt);
    Decryption decryption { m_archive, entry, stat, name, m_password, keys ? &*keys : nullptr, index + 1, std::nullopt };
    std::thread decrypting(decrypt, std::ref(decryption), std::ref(chunks));
    try {
        while (std::optional<DecryptedChunk> chunk = chunks.take()) {
            inflater.add(chunk->buffer.constData() + chunk->from, chunk->size, sink);
            chunks.giveBack(std::move(chunk->buffer));
        }
        inflater.finish();
    } catch (...) {
        chunks.stop();
        decrypting.join();
        throw;
    }
    decrypting.join();
    m_preparedKeys = std::move(decryption.nextKeys);
}

} // namespace hozonix::zip_support
