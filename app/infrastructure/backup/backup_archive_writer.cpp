#include "backup_archive_writer.h"

#include "backup_content_reader.h"
#include "utilities/crash_point.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"
#include "utilities/sha256.h"
#include "utilities/utility_file_access.h"
#include "zip_archive_writer.h"
#include "zip_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <future>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

const QString writeFailure = u"バックアップファイルを作成できません："_s;
// 64 MiB: how much may pile up in the file before the kernel is told to start writing it out.
constexpr qint64 writebackStep = 64 << 20;

// The entry being written: the CRC of its stored bytes, and for an encrypted one its encryption
// and the code that authenticates the encrypted bytes.
struct OpenEntry
{
    ZipArchiveWriter::Entry entry;
    // crc32() with a null buffer returns the CRC's starting value.
    uLong storedCrc = crc32(0, nullptr, 0);
    std::unique_ptr<winzip_aes::CounterCipher> cipher;
    std::unique_ptr<winzip_aes::Authenticator> authenticator;
    std::unique_ptr<Sha256> digest; // of an entry whose digest this side takes
};

} // namespace

BackupArchiveWriter::BackupArchiveWriter(QString dataFolder, QString databaseFolder,
    QHash<QString, QString> substitutes, Secret password, QJsonObject manifestHistory, QByteArray note)
    : m_dataFolder(std::move(dataFolder))
    , m_databaseFolder(std::move(databaseFolder))
    , m_substitutes(std::move(substitutes))
    , m_password(std::move(password))
    , m_manifestHistory(std::move(manifestHistory))
    , m_note(std::move(note))
{
}

void BackupArchiveWriter::write(const QString &targetPath, const ProgressCallback &progress)
{
    QElapsedTimer timer;
    timer.start();
    const QList<PlannedEntry> entries = planBackup(m_dataFolder, m_databaseFolder, m_substitutes);
    const qint64 plannedMilliseconds = timer.restart();
    const QFileInfo target(targetPath);
    // What a backup to the same file left when the program was cut off: never a finished backup.
    for (const QFileInfo &leftover : target.absoluteDir().entryInfoList(
             { u"."_s % target.fileName() % u".??????.partial"_s }, QDir::Files | QDir::Hidden))
        QFile::remove(leftover.absoluteFilePath());
    QTemporaryFile partial(target.absoluteDir().filePath(u"."_s % target.fileName() % u".XXXXXX.partial"_s));
    if (!partial.open())
        throw runtimeError(writeFailure % QDir::toNativeSeparators(targetPath) % u"（"_s
            % failureReason(partial.errorString()) % u"）"_s);

    std::vector<WrittenEntry> written;
    try {
        written = writeArchive(partial.handle(), entries, progress);
    } catch (const std::exception &error) {
        throw runtimeError(
            writeFailure % QDir::toNativeSeparators(targetPath) % u"（"_s % QString::fromUtf8(error.what()) % u"）"_s);
    }
    crashPoint("backup-archive-written");
    const qint64 writtenMilliseconds = timer.restart();

    // The check reads what the disk holds: the archive is flushed first, then its pages are
    // dropped from the cache, so that the reading back cannot be answered from memory.
    if (::fsync(partial.handle()) != 0)
        throw runtimeError(
            u"バックアップファイルをディスクに書き込めません："_s % QDir::toNativeSeparators(targetPath));
    const qint64 flushedMilliseconds = timer.restart();
    ::posix_fadvise(partial.handle(), 0, 0, POSIX_FADV_DONTNEED);
    verify(partial.handle(), partial.fileName(), written);
    qCDebug(lcService) << "BackupArchiveWriter.write: planned in" << plannedMilliseconds << "ms, written in"
                       << writtenMilliseconds << "ms, on disk" << flushedMilliseconds << "ms later, read back in"
                       << timer.elapsed() << "ms";
    partial.close();
    if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(targetPath).constData()) != 0)
        throw runtimeError(u"バックアップファイルを保存できません："_s % QDir::toNativeSeparators(targetPath) % u"（"_s
            % systemErrorText(errno) % u"）"_s);
    partial.setAutoRemove(false);
    UtilityFileAccess::syncDirectory(target.absolutePath());
}

// This thread encrypts and writes while another reads, digests and deflates (BackupContentReader).
std::vector<BackupArchiveWriter::WrittenEntry> BackupArchiveWriter::writeArchive(
    int fd, const QList<PlannedEntry> &entries, const ProgressCallback &progress) const
{
    TransferProgress done { 0, entries.size() + 1, 0, 0 };
    for (const PlannedEntry &entry : entries)
        done.bytesTotal += entry.size;
    // Told before any file is read.
    if (progress)
        progress(done);
    ArchiveChunkQueue queue;
    BackupContentReader reader(entries, m_password, m_manifestHistory, queue);
    std::thread reading([&reader] { reader.run(); });
    const auto stopReading = qScopeGuard([&] {
        queue.stop();
        reading.join();
    });

    ZipArchiveWriter zip(fd);
    std::vector<WrittenEntry> written;
    written.reserve(size_t(entries.size()) + 1);
    std::optional<OpenEntry> open;
    qint64 handedToDisk = 0;
    for (bool finished = false; !finished;) {
        for (ArchiveChunk &chunk : queue.takeAll()) {
            switch (chunk.kind) {
            case ArchiveChunk::Kind::begin:
                if (chunk.entry.name.endsWith('/')) {
                    zip.addFolder(chunk.entry);
                    written.push_back({ chunk.entry.name, 0, 0, quint32(crc32(0, nullptr, 0)) });
                    ++done.filesDone;
                    break;
                }
                open.emplace();
                open->entry = chunk.entry;
                if (chunk.keys) {
                    open->cipher = std::make_unique<winzip_aes::CounterCipher>(*chunk.keys);
                    open->authenticator = std::make_unique<winzip_aes::Authenticator>(*chunk.keys);
                }
                if (chunk.writerDigests)
                    open->digest = std::make_unique<Sha256>();
                zip.beginFile(chunk.entry);
                open->storedCrc = crc32_z(open->storedCrc, reinterpret_cast<const Bytef *>(chunk.data.constData()),
                    size_t(chunk.data.size()));
                zip.write(chunk.data.constData(), chunk.data.size());
                break;
            case ArchiveChunk::Kind::data:
                if (open->cipher) {
                    open->cipher->apply(chunk.data.data(), chunk.data.size());
                    open->authenticator->add(chunk.data.constData(), chunk.data.size());
                }
                if (open->digest)
                    open->digest->add(chunk.data);
                open->storedCrc = crc32_z(open->storedCrc, reinterpret_cast<const Bytef *>(chunk.data.constData()),
                    size_t(chunk.data.size()));
                zip.write(chunk.data.constData(), chunk.data.size());
                done.bytesDone += chunk.contentBytes;
                queue.giveBack(std::move(chunk.data));
                // The disk starts on what is written while the rest is still being made: the
                // flush at the end then has little left to wait for.
                if (zip.bytesInFile() - handedToDisk >= writebackStep) {
                    ::sync_file_range(fd, handedToDisk, zip.bytesInFile() - handedToDisk, SYNC_FILE_RANGE_WRITE);
                    handedToDisk = zip.bytesInFile();
                }
                break;
            case ArchiveChunk::Kind::end: {
                // Bytes stored as they are: their CRC is the content's (an encrypted entry has none).
                const quint32 contentCrc = chunk.contentCrc.value_or(quint32(open->storedCrc));
                if (open->authenticator) {
                    const QByteArray code = open->authenticator->code();
                    open->storedCrc = crc32_z(
                        open->storedCrc, reinterpret_cast<const Bytef *>(code.constData()), size_t(code.size()));
                    zip.write(code.constData(), code.size());
                }
                const auto [dataOffset, storedSize] = zip.endFile(contentCrc);
                if (open->digest)
                    queue.digestTaken({ QString::fromUtf8(open->entry.name), open->digest->hex() });
                written.push_back({ open->entry.name, dataOffset, storedSize, quint32(open->storedCrc) });
                open.reset();
                ++done.filesDone;
                if (progress)
                    progress(done);
                break;
            }
            case ArchiveChunk::Kind::failed:
                std::rethrow_exception(chunk.error);
            case ArchiveChunk::Kind::finished:
                finished = true;
                break;
            }
        }
    }
    zip.finish(m_note);
    return written;
}

// The finished archive must open consistently in libzip, as the restore opens it (its central
// directory agreeing with every local header), and name every entry with the size it was written
// with; then every entry's stored bytes must read back from the disk as they were written, checked
// by two readers that take every other entry, so that both cores check.
void BackupArchiveWriter::verify(int fd, const QString &path, const std::vector<WrittenEntry> &entries) const
{
    const QString failure = u"作成したバックアップファイルを読み直せません："_s;
    {
        // Opened by path with its own handle, and closed at the end of this block before the raw
        // read begins.
        zip_support::Archive archive = zip_support::open(path, ZIP_RDONLY | ZIP_CHECKCONS, failure);
        if (zip_get_num_entries(archive.get(), 0) != zip_int64_t(entries.size()))
            throw runtimeError(failure % u"項目の数が合いません"_s);
        for (size_t i = 0; i < entries.size(); ++i) {
            const WrittenEntry &entry = entries[i];
            zip_stat_t stat;
            zip_stat_init(&stat);
            // ZIP_FL_ENC_RAW returns the name as stored, without conversion, so it can be compared
            // byte for byte. A field of stat means something only when its bit in valid is set,
            // hence the tests before each use.
            if (zip_stat_index(archive.get(), i, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)
                || entry.name != QByteArrayView(stat.name) || !(stat.valid & ZIP_STAT_COMP_SIZE)
                || stat.comp_size != zip_uint64_t(entry.storedSize))
                throw runtimeError(failure % QString::fromUtf8(entry.name));
        }
    }
    // pread() takes its offset as an argument and leaves the shared file position alone, so two
    // readers can use one descriptor. Each has its own buffer. With five entries, one takes 0, 2
    // and 4, the other 1 and 3.
    const auto readBack = [&](size_t first) {
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        for (size_t i = first; i < entries.size(); i += 2) {
            const WrittenEntry &entry = entries[i];
            uLong crc = crc32(0, nullptr, 0);
            for (qint64 at = 0; at < entry.storedSize;) {
                // Reads at most 1 MiB at a time: an entry of 2.5 MiB takes at least three reads.
                const auto wanted = size_t(std::min<qint64>(buffer.size(), entry.storedSize - at));
                const ssize_t got = ::pread(fd, buffer.data(), wanted, off_t(entry.dataOffset + at));
                // A result of 0 means that the file ends before the entry does. errno is not set
                // then, so EIO stands in for it.
                if (got <= 0)
                    throw runtimeError(failure % QString::fromUtf8(entry.name) % u"（"_s
                        % systemErrorText(got < 0 ? errno : EIO) % u"）"_s);
                crc = crc32_z(crc, reinterpret_cast<const Bytef *>(buffer.constData()), size_t(got));
                // pread() may return less than was asked for; the loop goes on from where it
                // stopped.
                at += got;
            }
            if (quint32(crc) != entry.storedCrc)
                throw runtimeError(failure % QString::fromUtf8(entry.name) % u"（書き込んだ内容と違います）"_s);
        }
    };
    auto second = std::async(std::launch::async, readBack, 1);
    readBack(0);
    // get() rethrows what the second reader threw. If the first one throws instead, the future's
    // destructor waits for the second, so the variables captured by reference stay alive while it
    // runs.
    second.get();
}

} // namespace hozonix
