#include "backup_content_reader.h"

#include "backup_manifest.h"
#include "utilities/error_text.h"
#include "utilities/sha256.h"
#include "utilities/unique_descriptor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr qsizetype chunkSize = 1 << 20;
// Deflate level 5 with the longer match search of level 6 cut in half: on documents that are text,
// half the time of zip's level 6 for an archive about 2 % larger (plain level 5: 6 % larger).
constexpr int deflateLevel = 5;
constexpr int deflateChainLength = 64;
// An encrypted entry is always deflated, since WinZip's AE-2 carries no CRC and libzip checks the
// CRC of an entry stored as it is; what would not shrink goes in deflate's stored blocks (level 0),
// which cost five bytes in 64 KiB and no search.
constexpr int storedBlocksLevel = 0;

// deflateReset brings the level's own search back, so the longer one is set again for every entry.
void startDeflate(z_stream &stream, int level)
{
    deflateReset(&stream);
    deflateParams(&stream, level, Z_DEFAULT_STRATEGY);
    if (level == deflateLevel)
        deflateTune(&stream, 8, 16, 32, deflateChainLength);
}
constexpr qint64 sampleSize = 16 * 1024;
// One byte in this many of the files stored as they are is hashed by the writing side.
constexpr qint64 writerDigestShare = 4;

} // namespace

// Decides whether deflate is worth it for a file: a 16 KiB sample from its middle (the headers of
// PDFs are text and would mislead) must shrink by at least 3 % at level 1. Already compressed
// documents (JPEG, PNG, most PDFs) are stored as they are, which costs a fraction of deflating
// them and loses nothing. One deflate stream serves every file, since setting one up costs more
// than compressing the sample.
class BackupContentReader::CompressibilityProbe
{
public:
    CompressibilityProbe()
        : m_sample(sampleSize, Qt::Uninitialized)
        , m_output(qsizetype(compressBound(sampleSize)), Qt::Uninitialized)
    {
        if (deflateInit(&m_stream, 1) != Z_OK)
            throw runtimeError(u"圧縮の準備ができません。"_s);
    }
    ~CompressibilityProbe() { deflateEnd(&m_stream); }
    CompressibilityProbe(const CompressibilityProbe &) = delete;
    CompressibilityProbe &operator=(const CompressibilityProbe &) = delete;

    bool worthCompressing(int fd, qint64 size)
    {
        const ssize_t read
            = ::pread(fd, m_sample.data(), size_t(m_sample.size()), std::max<qint64>(0, size / 2 - sampleSize / 2));
        if (read <= 0)
            return false;
        deflateReset(&m_stream);
        m_stream.next_in = reinterpret_cast<Bytef *>(m_sample.data());
        m_stream.avail_in = uInt(read);
        m_stream.next_out = reinterpret_cast<Bytef *>(m_output.data());
        m_stream.avail_out = uInt(m_output.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return true;
        return double(m_stream.total_out) < 0.97 * double(read);
    }

private:
    z_stream m_stream {};
    QByteArray m_sample;
    QByteArray m_output;
};

// One entry's content on its way into chunks: its digest, CRC and compression, and for an
// encrypted entry its keys (the encryption itself is the writing side's, which has more time).
class BackupContentReader::Encoder
{
public:
    explicit Encoder(ArchiveChunkQueue &queue)
        : m_queue(queue)
    {
        if (deflateInit2(&m_stream, deflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw runtimeError(u"圧縮の準備ができません。"_s);
    }
    ~Encoder() { deflateEnd(&m_stream); }
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    // `writerDigests`: the writing side takes the digest of this entry, stored as it is. `level` is
    // the deflate level of a deflated entry.
    bool begin(const ZipArchiveWriter::Entry &entry, const Secret &password, bool writerDigests = false,
        int level = deflateLevel)
    {
        m_entry = entry;
        m_digest = writerDigests ? nullptr : std::make_unique<Sha256>();
        m_crc = crc32(0, nullptr, 0);
        ArchiveChunk chunk;
        chunk.kind = ArchiveChunk::Kind::begin;
        chunk.entry = entry;
        chunk.writerDigests = writerDigests;
        if (entry.encrypted) {
            const std::array<unsigned char, winzip_aes::saltSize> salt = winzip_aes::newSalt();
            auto keys = std::make_shared<const winzip_aes::Keys>(winzip_aes::derive(password, salt.data()));
            chunk.data = QByteArray(reinterpret_cast<const char *>(salt.data()), qsizetype(salt.size()))
                + QByteArray(reinterpret_cast<const char *>(keys->verifier.data()), qsizetype(keys->verifier.size()));
            chunk.keys = std::move(keys);
        }
        if (entry.method == ZipArchiveWriter::Method::deflated)
            startDeflate(m_stream, level);
        return m_queue.push(std::move(chunk));
    }

    // Takes the buffer: a stored entry's bytes travel on in it.
    bool add(QByteArray content)
    {
        if (m_digest)
            m_digest->add(content);
        const auto size = qint64(content.size());
        if (takesCrc())
            m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef *>(content.constData()), size_t(content.size()));
        if (m_entry.method == ZipArchiveWriter::Method::stored)
            return handOver(std::move(content), size);
        return compress(content, Z_NO_FLUSH, size);
    }

    // False when the queue was stopped.
    bool end()
    {
        if (m_entry.method == ZipArchiveWriter::Method::deflated && !compress({}, Z_FINISH, 0))
            return false;
        ArchiveChunk chunk;
        chunk.kind = ArchiveChunk::Kind::end;
        if (takesCrc())
            chunk.contentCrc = quint32(m_crc);
        return m_queue.push(std::move(chunk));
    }

    // The digest of the entry just ended, unless the writing side takes it.
    std::optional<QString> digest() { return m_digest ? std::optional(m_digest->hex()) : std::nullopt; }

private:
    // Bytes stored as they are get their CRC where they are written, and an encrypted entry has none.
    bool takesCrc() const { return m_entry.method == ZipArchiveWriter::Method::deflated && !m_entry.encrypted; }

    bool compress(const QByteArray &content, int flush, qint64 contentBytes)
    {
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.constData()));
        m_stream.avail_in = uInt(content.size());
        int result = Z_OK;
        do {
            m_stream.next_out = reinterpret_cast<Bytef *>(m_output.data());
            m_stream.avail_out = uInt(m_output.size());
            result = deflate(&m_stream, flush);
            if (result == Z_STREAM_ERROR)
                throw runtimeError(u"圧縮に失敗しました："_s % QString::fromUtf8(m_entry.name));
            const qsizetype produced = m_output.size() - qsizetype(m_stream.avail_out);
            // The content's bytes are counted with the first piece they give.
            if (produced > 0 && !handOver(QByteArray(m_output.constData(), produced), std::exchange(contentBytes, 0)))
                return false;
        } while (m_stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        return contentBytes == 0 || handOver({}, contentBytes);
    }

    bool handOver(QByteArray bytes, qint64 contentBytes)
    {
        ArchiveChunk chunk;
        chunk.data = std::move(bytes);
        chunk.contentBytes = contentBytes;
        return m_queue.push(std::move(chunk));
    }

    ArchiveChunkQueue &m_queue;
    z_stream m_stream {};
    QByteArray m_output = QByteArray(chunkSize, Qt::Uninitialized);
    ZipArchiveWriter::Entry m_entry;
    std::unique_ptr<Sha256> m_digest;
    uLong m_crc = 0;
};

BackupContentReader::BackupContentReader(
    const QList<PlannedEntry> &entries, Secret password, QJsonObject manifestHistory, ArchiveChunkQueue &queue)
    : m_entries(entries)
    , m_password(std::move(password))
    , m_manifestHistory(std::move(manifestHistory))
    , m_queue(queue)
{
}

BackupContentReader::~BackupContentReader() = default;

void BackupContentReader::run()
{
    try {
        m_encoder = std::make_unique<Encoder>(m_queue);
        m_probe = std::make_unique<CompressibilityProbe>();
        QJsonObject digests;
        for (const PlannedEntry &planned : m_entries) {
            if (!readFile(planned, digests))
                return;
        }
        const std::optional<std::vector<ArchiveChunkQueue::Digest>> writerDigests
            = m_queue.waitForDigests(m_writerDigestEntries);
        if (!writerDigests)
            return;
        for (const auto &[name, digest] : *writerDigests)
            digests.insert(name, digest);
        const QByteArray manifest
            = QJsonDocument(QJsonObject { { u"files"_s, digests }, { u"history"_s, m_manifestHistory } }).toJson();
        const ZipArchiveWriter::Entry entry { backup_manifest::entryName.toUtf8(), QDateTime::currentSecsSinceEpoch(),
            S_IFREG | 0600, ZipArchiveWriter::Method::deflated, !m_password.isEmpty(), manifest.size() };
        if (!m_encoder->begin(entry, m_password) || !m_encoder->add(manifest) || !m_encoder->end())
            return;
        ArchiveChunk finished;
        finished.kind = ArchiveChunk::Kind::finished;
        m_queue.push(std::move(finished));
    } catch (...) {
        ArchiveChunk failed;
        failed.kind = ArchiveChunk::Kind::failed;
        failed.error = std::current_exception();
        m_queue.push(std::move(failed));
    }
}

// A folder's entry, or a file read to the size that was planned. False when the queue stopped.
bool BackupContentReader::readFile(const PlannedEntry &planned, QJsonObject &digests)
{
    ZipArchiveWriter::Entry entry { planned.name.toUtf8(), planned.modified, planned.mode,
        ZipArchiveWriter::Method::stored, false, planned.size };
    if (planned.source.isEmpty()) {
        ArchiveChunk folder;
        folder.kind = ArchiveChunk::Kind::begin;
        folder.entry = std::move(entry);
        return m_queue.push(std::move(folder));
    }
    entry.encrypted = !m_password.isEmpty();
    const int fd = ::open(QFile::encodeName(planned.source).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw runtimeError(u"ファイルを読み込めません："_s % QDir::toNativeSeparators(planned.source) % u"（"_s
            % systemErrorText(errno) % u"）"_s);
    const UniqueDescriptor closer(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const bool worthCompressing = planned.database || m_probe->worthCompressing(fd, planned.size);
    if (worthCompressing || entry.encrypted)
        entry.method = ZipArchiveWriter::Method::deflated;
    // Reading and hashing are this side's larger share of the work: the writing side, which only
    // takes the CRC and writes what is stored as it is, takes the digest of some of those files.
    const bool writerDigests = entry.method == ZipArchiveWriter::Method::stored && !entry.encrypted
        && m_writerDigestBytes * (writerDigestShare - 1) < m_readerDigestBytes;
    (writerDigests ? m_writerDigestBytes : m_readerDigestBytes) += planned.size;
    m_writerDigestEntries += writerDigests ? 1 : 0;
    if (!m_encoder->begin(entry, m_password, writerDigests, worthCompressing ? deflateLevel : storedBlocksLevel))
        return false;
    for (qint64 left = planned.size; left > 0;) {
        QByteArray chunk = m_queue.buffer(qsizetype(std::min<qint64>(left, chunkSize)));
        qsizetype got = 0;
        while (got < chunk.size()) {
            const ssize_t read = ::read(fd, chunk.data() + got, size_t(chunk.size() - got));
            if (read < 0 && errno == EINTR)
                continue;
            if (read < 0)
                throw runtimeError(u"ファイルを読み込めません："_s % QDir::toNativeSeparators(planned.source) % u"（"_s
                    % systemErrorText(errno) % u"）"_s);
            if (read == 0)
                throw runtimeError(
                    u"バックアップの途中でファイルが短くなりました："_s % QDir::toNativeSeparators(planned.source));
            got += read;
        }
        left -= chunk.size();
        if (!m_encoder->add(std::move(chunk)))
            return false;
    }
    if (!m_encoder->end())
        return false;
    if (const std::optional<QString> digest = m_encoder->digest())
        digests.insert(planned.name, *digest);
    return true;
}

} // namespace hozonix
