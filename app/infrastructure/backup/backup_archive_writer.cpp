#include "backup_archive_writer.h"

#include "backup_manifest.h"
#include "utilities/crash_point.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"
#include "utilities/sha256.h"
#include "utilities/utility_file_access.h"
#include "zip_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <future>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr qint64 sampleSize = 16 * 1024;

// SQLite's companions of a database file: never copied beside a snapshot, where a stale journal
// could be played back into the restored database.
bool isDatabaseCompanion(const QString &name)
{
    return name.endsWith(u"-journal"_s) || name.endsWith(u"-wal"_s) || name.endsWith(u"-shm"_s);
}

struct FileFacts
{
    qint64 size = 0;
    qint64 modified = 0;
    quint32 mode = 0;
};

FileFacts factsOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        throw runtimeError(u"ファイルの情報を読み取れません："_s % QDir::toNativeSeparators(path));
    return {qint64(info.st_size), qint64(info.st_mtime), quint32(info.st_mode)};
}

struct ProgressState
{
    const ProgressCallback *callback;
    QList<qint64> cumulativeBytes; // after each entry
    qint64 totalBytes;
};

// libzip reports a fraction while it writes; entries are written in order, so the fraction of
// bytes tells how many files are done.
void reportProgress(zip_t *, double fraction, void *state)
{
    const auto *progress = static_cast<const ProgressState *>(state);
    const qint64 bytesDone = qint64(fraction * double(progress->totalBytes));
    const auto filesDone = std::upper_bound(progress->cumulativeBytes.cbegin(), progress->cumulativeBytes.cend(), bytesDone)
        - progress->cumulativeBytes.cbegin();
    (*progress->callback)({filesDone, progress->cumulativeBytes.size(), bytesDone, progress->totalBytes});
}

// Content that libzip pulls while it writes the archive, entry after entry.
class StreamedSource
{
public:
    virtual ~StreamedSource() = default;

    zip_source_t *create(zip_t *archive) { return zip_source_function(archive, &StreamedSource::callback, this); }

protected:
    zip_error_t m_error {};

    virtual bool open() = 0;
    virtual zip_int64_t read(char *data, zip_uint64_t length) = 0;
    virtual void close() = 0;
    virtual std::optional<std::pair<qint64, qint64>> sizeAndTime() = 0;

private:
    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto *source = static_cast<StreamedSource *>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            return source->open() ? 0 : -1;
        case ZIP_SOURCE_READ:
            return source->read(static_cast<char *>(data), length);
        case ZIP_SOURCE_CLOSE:
            source->close();
            return 0;
        case ZIP_SOURCE_STAT: {
            const auto facts = source->sizeAndTime();
            if (!facts)
                return -1;
            auto *stat = static_cast<zip_stat_t *>(data);
            zip_stat_init(stat);
            stat->size = zip_uint64_t(facts->first);
            stat->mtime = time_t(facts->second);
            stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source->m_error, data, length);
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&source->m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

// A file entry's content, read once: its SHA-256 is made in the same pass that compresses,
// encrypts and writes it. What is read ends at the size that was planned.
class HashedFileSource : public StreamedSource
{
public:
    HashedFileSource(QString name, QString path, qint64 size, qint64 modified)
        : m_name(std::move(name))
        , m_path(std::move(path))
        , m_size(size)
        , m_modified(modified)
    {
    }
    ~HashedFileSource() override { close(); }

    const QString &name() const { return m_name; }
    // Empty until the file was read.
    const QString &digest() const { return m_digest; }

protected:
    bool open() override
    {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            zip_error_set(&m_error, ZIP_ER_OPEN, errno);
            return false;
        }
        m_read = 0;
        m_hash = std::make_unique<Sha256>();
        return true;
    }

    zip_int64_t read(char *data, zip_uint64_t length) override
    {
        const ssize_t got = ::read(m_fd, data, size_t(std::min<qint64>(qint64(length), m_size - m_read)));
        if (got < 0) {
            zip_error_set(&m_error, ZIP_ER_READ, errno);
            return -1;
        }
        m_hash->add(QByteArrayView(data, got));
        m_read += got;
        return got;
    }

    void close() override
    {
        if (m_fd < 0)
            return;
        ::close(m_fd);
        m_fd = -1;
        m_digest = m_hash->hex();
    }

    std::optional<std::pair<qint64, qint64>> sizeAndTime() override { return std::pair(m_size, m_modified); }

private:
    QString m_name;
    QString m_path;
    qint64 m_size;
    qint64 m_modified;
    QString m_digest;
    int m_fd = -1;
    qint64 m_read = 0;
    std::unique_ptr<Sha256> m_hash;
};

// The manifest, made when libzip comes to it: after every other entry, whose digests are known by then.
class ManifestSource : public StreamedSource
{
public:
    ManifestSource(const std::deque<HashedFileSource> &files, QJsonObject history)
        : m_files(files)
        , m_history(std::move(history))
    {
    }

protected:
    bool open() override { return content(); }

    zip_int64_t read(char *data, zip_uint64_t length) override
    {
        const qint64 count = std::min<qint64>(qint64(length), m_content.size() - m_offset);
        std::memcpy(data, m_content.constData() + m_offset, size_t(count));
        m_offset += count;
        return count;
    }

    void close() override { m_offset = 0; }

    std::optional<std::pair<qint64, qint64>> sizeAndTime() override
    {
        if (!content())
            return std::nullopt;
        return std::pair(qint64(m_content.size()), QDateTime::currentSecsSinceEpoch());
    }

private:
    bool content()
    {
        if (!m_content.isEmpty())
            return true;
        QJsonObject files;
        for (const HashedFileSource &file : m_files) {
            if (file.digest().isEmpty()) {
                zip_error_set(&m_error, ZIP_ER_INTERNAL, 0);
                return false;
            }
            files.insert(file.name(), file.digest());
        }
        m_content = QJsonDocument(QJsonObject {{u"files"_s, files}, {u"history"_s, m_history}}).toJson();
        return true;
    }

    const std::deque<HashedFileSource> &m_files;
    QJsonObject m_history;
    QByteArray m_content;
    qint64 m_offset = 0;
};

} // namespace

// Decides whether deflate is worth it for a file: a 16 KiB sample from its middle (the headers of
// PDFs are text and would mislead) must shrink by at least 3 % at level 1. Already compressed
// documents (JPEG, PNG, most PDFs) are stored as they are, which costs a fraction of deflating
// them and loses nothing. One deflate stream serves every file, since setting one up costs more
// than compressing the sample.
class CompressibilityProbe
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

    bool worthCompressing(const QString &path, qint64 size)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw runtimeError(u"ファイルを読み込めません："_s % QDir::toNativeSeparators(path));
        const ssize_t read = ::pread(fd, m_sample.data(), size_t(m_sample.size()),
                                     std::max<qint64>(0, size / 2 - sampleSize / 2));
        ::close(fd);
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

BackupArchiveWriter::BackupArchiveWriter(QString dataFolder, QString databaseFolder, QHash<QString, QString> substitutes,
                                         Secret password, QJsonObject manifestHistory)
    : m_dataFolder(std::move(dataFolder))
    , m_databaseFolder(std::move(databaseFolder))
    , m_substitutes(std::move(substitutes))
    , m_password(std::move(password))
    , m_manifestHistory(std::move(manifestHistory))
{
}

void BackupArchiveWriter::planFolder(QList<PlannedEntry> &entries, const QString &folder, const QString &prefix,
                                     bool databases, CompressibilityProbe &probe) const
{
    QDir dir(folder);
    const QFileInfoList children =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &child : children) {
        const QString name = prefix % child.fileName();
        if (child.isSymLink())
            continue;
        if (child.isDir()) {
            const FileFacts facts = factsOf(child.filePath());
            entries.append({name % u'/', QString(), 0, facts.modified, facts.mode, false});
            planFolder(entries, child.filePath(), name % u'/', databases, probe);
            continue;
        }
        if (!child.isFile() || (databases && isDatabaseCompanion(child.fileName())))
            continue;
        const FileFacts facts = factsOf(child.filePath());
        const QString substitute = databases ? m_substitutes.value(child.fileName()) : QString();
        const QString source = substitute.isEmpty() ? child.filePath() : substitute;
        const qint64 size = substitute.isEmpty() ? facts.size : factsOf(substitute).size;
        const bool deflate = databases || probe.worthCompressing(source, size);
        entries.append({name, source, size, facts.modified, facts.mode, deflate});
    }
}

QList<BackupArchiveWriter::PlannedEntry> BackupArchiveWriter::plan() const
{
    QList<PlannedEntry> entries;
    CompressibilityProbe probe;
    if (QFileInfo(m_dataFolder).isDir())
        planFolder(entries, m_dataFolder, u"data/"_s, false, probe);
    if (QFileInfo(m_databaseFolder).isDir())
        planFolder(entries, m_databaseFolder, u"db/"_s, true, probe);
    return entries;
}

void BackupArchiveWriter::write(const QString &targetPath, const ProgressCallback &progress)
{
    if (!m_password.isEmpty() && !zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        throw runtimeError(u"この環境ではパスワードで保護したバックアップを作成できません（AES-256 の暗号化が使えません）。"_s);
    const QList<PlannedEntry> entries = plan();
    const QFileInfo target(targetPath);
    // What a backup to the same file left when the program was cut off: never a finished backup.
    for (const QFileInfo &leftover : target.absoluteDir().entryInfoList(
             {u"."_s % target.fileName() % u".??????.partial"_s}, QDir::Files | QDir::Hidden))
        QFile::remove(leftover.absoluteFilePath());
    QTemporaryFile partial(target.absoluteDir().filePath(u"."_s % target.fileName() % u".XXXXXX.partial"_s));
    if (!partial.open())
        throw runtimeError(u"バックアップファイルを作成できません："_s % QDir::toNativeSeparators(targetPath) % u"（"_s
                           % failureReason(partial.errorString()) % u"）"_s);
    partial.close();

    QElapsedTimer timer;
    timer.start();
    writeArchive(partial.fileName(), entries, progress);
    crashPoint("backup-archive-written");
    const qint64 writtenMilliseconds = timer.restart();

    // Flushing to disk and reading back for the check overlap: one waits on the disk, the other
    // reads from memory.
    QFile written(partial.fileName());
    if (!written.open(QIODevice::ReadWrite))
        throw runtimeError(u"バックアップファイルをディスクに書き込めません："_s % QDir::toNativeSeparators(targetPath));
    auto flushed = std::async(std::launch::async, [handle = written.handle()] { return ::fsync(handle) == 0; });
    verify(partial.fileName(), entries);
    const qint64 checkedMilliseconds = timer.restart();
    if (!flushed.get())
        throw runtimeError(u"バックアップファイルをディスクに書き込めません："_s % QDir::toNativeSeparators(targetPath));
    qCDebug(lcService) << "BackupArchiveWriter.write: written in" << writtenMilliseconds << "ms, read back in"
                       << checkedMilliseconds << "ms, on disk" << timer.elapsed() << "ms later";
    written.close();
    if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(targetPath).constData()) != 0)
        throw runtimeError(u"バックアップファイルを保存できません："_s % QDir::toNativeSeparators(targetPath) % u"（"_s
                           % systemErrorText(errno) % u"）"_s);
    partial.setAutoRemove(false);
    UtilityFileAccess::syncDirectory(target.absolutePath());
}

void BackupArchiveWriter::writeArchive(const QString &path, const QList<PlannedEntry> &entries,
                                       const ProgressCallback &progress) const
{
    const QString failure = u"バックアップファイルを作成できません："_s;
    zip_support::Archive archive = zip_support::open(path, ZIP_CREATE | ZIP_TRUNCATE, failure);
    ProgressState state {&progress, {}, 0};
    // libzip pulls the sources only when the archive is closed: they live until then.
    std::deque<HashedFileSource> files;
    for (const PlannedEntry &entry : entries) {
        zip_source_t *source = nullptr;
        if (!entry.source.isEmpty())
            source = files.emplace_back(entry.name, entry.source, entry.size, entry.modified).create(archive.get());
        addEntry(archive.get(), source, entry);
        state.totalBytes += entry.size;
        state.cumulativeBytes.append(state.totalBytes);
    }
    ManifestSource manifest(files, m_manifestHistory);
    addEntry(archive.get(), manifest.create(archive.get()),
             {backup_manifest::entryName, u"manifest"_s, 0, QDateTime::currentSecsSinceEpoch(), S_IFREG | 0600, true});
    if (progress)
        zip_register_progress_callback_with_state(archive.get(), 0.001, reportProgress, nullptr, &state);
    if (zip_close(archive.get()) != 0)
        throw runtimeError(failure % QDir::toNativeSeparators(path) % u"（"_s
                           % failureReason(zip_support::errorText(archive.get())) % u"）"_s);
    archive.release();
}

// A folder entry when `source` is null, else a file entry with its compression, encryption, time
// and permission bits.
void BackupArchiveWriter::addEntry(zip_t *archive, zip_source_t *source, const PlannedEntry &entry) const
{
    const QString failure = u"バックアップファイルを作成できません："_s;
    const QByteArray name = entry.name.toUtf8();
    zip_int64_t index = -1;
    if (!source) {
        if (!entry.source.isEmpty())
            throw runtimeError(failure % QDir::toNativeSeparators(entry.source) % u"（"_s % zip_support::errorText(archive)
                               % u"）"_s);
        index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
    } else {
        index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            zip_source_free(source);
        else if (zip_set_file_compression(archive, zip_uint64_t(index), entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                          entry.deflate ? deflateLevel : 0) != 0
                 || (!m_password.isEmpty()
                     && zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, m_password.c_str()) != 0))
            index = -1;
    }
    if (index < 0 || zip_file_set_mtime(archive, zip_uint64_t(index), time_t(entry.modified), 0) != 0
        || zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, entry.mode << 16) != 0)
        throw runtimeError(failure % entry.name % u"（"_s % zip_support::errorText(archive) % u"）"_s);
}

// The finished archive must open consistently and every entry must read back to its end with
// a matching CRC; otherwise it is no backup. Two readers, each on its own handle, take every
// other entry, so that both cores check.
void BackupArchiveWriter::verify(const QString &path, const QList<PlannedEntry> &entries) const
{
    const QString failure = u"作成したバックアップファイルを読み直せません："_s;
    const auto check = [&](qsizetype first) {
        zip_support::Archive archive = zip_support::open(path, ZIP_RDONLY | ZIP_CHECKCONS, failure);
        zip_support::setPassword(archive.get(), m_password);
        if (zip_get_num_entries(archive.get(), 0) != entries.size() + 1) // and the manifest
            throw runtimeError(failure % u"項目の数が合いません"_s);
        for (qsizetype i = first; i < entries.size(); i += 2) {
            if (!entries[i].source.isEmpty())
                zip_support::readEntry(archive.get(), zip_uint64_t(i), entries[i].name, [](const char *, qint64) {});
        }
    };
    auto second = std::async(std::launch::async, check, 1);
    check(0);
    second.get();
}

} // namespace hozonix
