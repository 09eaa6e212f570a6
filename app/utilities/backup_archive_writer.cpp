/*
 * Plans the entries, streams them into a temporary ZIP beside the target, checks it and renames it
 * into place. The plan is one ordered list: writeArchive adds entries in that order, so an entry's
 * position in the list is also its index in the archive, which verify relies on. The probe picks
 * deflate or plain storage while the list is built. Until the rename succeeds, an exception at any
 * step leaves the target as it was, and the temporary file is removed on the way out.
 */
#include "backup_archive_writer.h"

#include "crash_point.h"
#include "error_text.h"
#include "logging.h"
#include "utility_file_access.h"
#include "zip_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <future>
#include <cstdio>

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
    // The whole st_mode: the file type bits as well as the permission bits.
    quint32 mode = 0;
};

FileFacts factsOf(const QString &path)
{
    struct stat info {};
    // stat follows links, so the facts would be those of a link's target; planFolder skips links
    // before it asks.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        throw runtimeError(u"ファイルの情報を読み取れません："_s % QDir::toNativeSeparators(path));
    return {qint64(info.st_size), qint64(info.st_mtime), quint32(info.st_mode)};
}

// libzip gets only a pointer to this, and the callback is borrowed too, so both must live until
// zip_close returns.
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
    // Counts the entries whose running total is at most bytesDone, so folders and empty files
    // count as soon as the entry before them is done. Sizes 100, 0 and 300 give totals 100, 100
    // and 400; at fraction 0.25 bytesDone is 100 and two of the three entries are done.
    const auto filesDone = std::upper_bound(progress->cumulativeBytes.cbegin(), progress->cumulativeBytes.cend(), bytesDone)
        - progress->cumulativeBytes.cbegin();
    (*progress->callback)({filesDone, progress->cumulativeBytes.size(), bytesDone, progress->totalBytes});
}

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
    // zlib's internal state points back to its z_stream, so a copied stream would not work, and
    // both copies would end the same state.
    CompressibilityProbe(const CompressibilityProbe &) = delete;
    CompressibilityProbe &operator=(const CompressibilityProbe &) = delete;

    bool worthCompressing(const QString &path, qint64 size)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw runtimeError(u"ファイルを読み込めません："_s % QDir::toNativeSeparators(path));
        // The sample is centred: a file of 100000 bytes is read from 50000 - 8192 = 41808. One
        // shorter than the sample gives a negative offset, which becomes 0, so it is read from its
        // start.
        const ssize_t read = ::pread(fd, m_sample.data(), size_t(m_sample.size()),
                                     std::max<qint64>(0, size / 2 - sampleSize / 2));
        ::close(fd);
        // An empty file has nothing to shrink. A failed read is not reported here either; the
        // entry is planned as stored, and libzip reads the source itself later.
        if (read <= 0)
            return false;
        // Clears what the previous file left, including total_out, while keeping the memory that
        // deflateInit set up.
        deflateReset(&m_stream);
        m_stream.next_in = reinterpret_cast<Bytef *>(m_sample.data());
        m_stream.avail_in = uInt(read);
        m_stream.next_out = reinterpret_cast<Bytef *>(m_output.data());
        m_stream.avail_out = uInt(m_output.size());
        // Without a finished stream total_out says nothing about the ratio; deflating is the
        // choice that costs only time.
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return true;
        // A full sample of 16384 bytes must come out at 15892 bytes or fewer (0.97 * 16384 =
        // 15892.48).
        return double(m_stream.total_out) < 0.97 * double(read);
    }

private:
    z_stream m_stream {};
    QByteArray m_sample;
    QByteArray m_output;
};

BackupArchiveWriter::BackupArchiveWriter(QString dataFolder, QString databaseFolder, QHash<QString, QString> substitutes,
                                         Secret password)
    : m_dataFolder(std::move(dataFolder))
    , m_databaseFolder(std::move(databaseFolder))
    , m_substitutes(std::move(substitutes))
    , m_password(std::move(password))
{
}

// Appends a folder's entry before its children and descends at once, so every parent precedes its
// content. Sorting by name makes the order repeatable. With `databases` set, companions are left
// out, snapshots replace their originals and every file is deflated without a probe.
void BackupArchiveWriter::planFolder(QList<PlannedEntry> &entries, const QString &folder, const QString &prefix,
                                     bool databases, CompressibilityProbe &probe) const
{
    QDir dir(folder);
    const QFileInfoList children =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &child : children) {
        const QString name = prefix % child.fileName();
        // Tested before isDir, which follows links: a link to a folder would otherwise be walked,
        // pulling in files from elsewhere or looping.
        if (child.isSymLink())
            continue;
        if (child.isDir()) {
            const FileFacts facts = factsOf(child.filePath());
            entries.append({name % u'/', QString(), 0, facts.modified, facts.mode, false});
            planFolder(entries, child.filePath(), name % u'/', databases, probe);
            continue;
        }
        // QDir::System also lists sockets, pipes and the like, which have no content to archive.
        if (!child.isFile() || (databases && isDatabaseCompanion(child.fileName())))
            continue;
        // Time and mode come from the live file even when a snapshot supplies the content; only
        // the size is the snapshot's. The lookup uses the bare file name, so it matches at any
        // depth below the database folder.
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
    // A folder that does not exist contributes no entries and is no error. The two top folders get
    // no entry of their own, only what is inside them.
    if (QFileInfo(m_dataFolder).isDir())
        planFolder(entries, m_dataFolder, u"data/"_s, false, probe);
    if (QFileInfo(m_databaseFolder).isDir())
        planFolder(entries, m_databaseFolder, u"db/"_s, true, probe);
    return entries;
}

void BackupArchiveWriter::write(const QString &targetPath, const ProgressCallback &progress)
{
    // Asked before anything on disk is touched, so an unsupported password leaves no leftovers
    // cleared and no partial file.
    if (!m_password.isEmpty() && !zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        throw runtimeError(u"この環境ではパスワードで保護したバックアップを作成できません（AES-256 の暗号化が使えません）。"_s);
    const QList<PlannedEntry> entries = plan();
    const QFileInfo target(targetPath);
    // What a backup to the same file left when the program was cut off: never a finished backup.
    for (const QFileInfo &leftover : target.absoluteDir().entryInfoList(
             {u"."_s % target.fileName() % u".??????.partial"_s}, QDir::Files | QDir::Hidden))
        QFile::remove(leftover.absoluteFilePath());
    // In the target's own folder, because a rename can replace a file in one step only within one
    // file system. The six X become the six characters that the pattern above matches.
    QTemporaryFile partial(target.absoluteDir().filePath(u"."_s % target.fileName() % u".XXXXXX.partial"_s));
    if (!partial.open())
        throw runtimeError(u"バックアップファイルを作成できません："_s % QDir::toNativeSeparators(targetPath) % u"（"_s
                           % failureReason(partial.errorString()) % u"）"_s);
    // Only the name is needed from here on, as libzip opens the path itself. The object still
    // removes the file when it is destroyed.
    partial.close();

    QElapsedTimer timer;
    timer.start();
    writeArchive(partial.fileName(), entries, progress);
    // A kill here runs no destructor, so the partial file stays until the next backup to the same
    // target clears it.
    crashPoint("backup-archive-written");
    const qint64 writtenMilliseconds = timer.restart();

    // Flushing to disk and reading back for the check overlap: one waits on the disk, the other
    // reads from memory.
    QFile written(partial.fileName());
    if (!written.open(QIODevice::ReadWrite))
        throw runtimeError(u"バックアップファイルをディスクに書き込めません："_s % QDir::toNativeSeparators(targetPath));
    // The thread holds only the raw handle, so `written` must stay open until it ends. If verify
    // throws, the future's destructor waits for the thread, and it runs before `written` closes
    // because it was declared later.
    auto flushed = std::async(std::launch::async, [handle = written.handle()] { return ::fsync(handle) == 0; });
    verify(partial.fileName(), entries);
    const qint64 checkedMilliseconds = timer.restart();
    if (!flushed.get())
        throw runtimeError(u"バックアップファイルをディスクに書き込めません："_s % QDir::toNativeSeparators(targetPath));
    qCDebug(lcService) << "BackupArchiveWriter.write: written in" << writtenMilliseconds << "ms, read back in"
                       << checkedMilliseconds << "ms, on disk" << timer.elapsed() << "ms later";
    written.close();
    // std::rename replaces an existing target in one step, whereas QFile::rename refuses when the
    // target exists.
    if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(targetPath).constData()) != 0)
        throw runtimeError(u"バックアップファイルを保存できません："_s % QDir::toNativeSeparators(targetPath) % u"（"_s
                           % systemErrorText(errno) % u"）"_s);
    // The temporary name is gone after the rename, so there is nothing left to remove. Any earlier
    // exit keeps the automatic removal.
    partial.setAutoRemove(false);
    // The rename changes the folder, which the fsync of the file's content does not cover.
    UtilityFileAccess::syncDirectory(target.absolutePath());
}

// Registers all entries first; libzip reads the sources and writes the data only in zip_close. The
// source files, snapshots included, must therefore stay in place until then, and a read error in
// one of them shows up there.
void BackupArchiveWriter::writeArchive(const QString &path, const QList<PlannedEntry> &entries,
                                       const ProgressCallback &progress) const
{
    const QString failure = u"バックアップファイルを作成できません："_s;
    zip_support::Archive archive = zip_support::open(path, ZIP_CREATE | ZIP_TRUNCATE, failure);
    ProgressState state {&progress, {}, 0};
    for (const PlannedEntry &entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index = -1;
        if (entry.source.isEmpty()) {
            index = zip_dir_add(archive.get(), name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_error_t error;
            zip_error_init(&error);
            // From offset 0 to the end of the file (-1), whatever size was planned; the planned
            // size serves only the progress figures.
            zip_source_t *source = zip_source_file_create(QFile::encodeName(entry.source).constData(), 0, -1, &error);
            if (!source) {
                const QString reason = QString::fromUtf8(zip_error_strerror(&error));
                zip_error_fini(&error);
                throw runtimeError(failure % QDir::toNativeSeparators(entry.source) % u"（"_s % reason % u"）"_s);
            }
            index = zip_file_add(archive.get(), name.constData(), source, ZIP_FL_ENC_UTF_8);
            // A successful zip_file_add hands the source to the archive, so it is freed here only
            // when adding failed. If a later setting fails, index becomes -1 to reach the common
            // error below, but the source then belongs to the archive and must not be freed.
            if (index < 0)
                zip_source_free(source);
            else if (zip_set_file_compression(archive.get(), zip_uint64_t(index),
                                              entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                              entry.deflate ? deflateLevel : 0) != 0
                     || (!m_password.isEmpty()
                         && zip_file_set_encryption(archive.get(), zip_uint64_t(index), ZIP_EM_AES_256,
                                                    m_password.c_str()) != 0))
                index = -1;
        }
        if (index < 0 || zip_file_set_mtime(archive.get(), zip_uint64_t(index), time_t(entry.modified), 0) != 0
            || zip_file_set_external_attributes(archive.get(), zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, entry.mode << 16)
                != 0)
            throw runtimeError(failure % entry.name % u"（"_s % zip_support::errorText(archive.get()) % u"）"_s);
        state.totalBytes += entry.size;
        state.cumulativeBytes.append(state.totalBytes);
    }
    // reportProgress calls the callback without checking it, so it is registered only when there
    // is one. The 0.001 limits reports to steps of a tenth of a percent.
    if (progress)
        zip_register_progress_callback_with_state(archive.get(), 0.001, reportProgress, nullptr, &state);
    if (zip_close(archive.get()) != 0)
        throw runtimeError(failure % QDir::toNativeSeparators(path) % u"（"_s
                           % failureReason(zip_support::errorText(archive.get())) % u"）"_s);
    // A successful zip_close has already freed the archive, so the owner must let go of it. After
    // a failure it still exists, which is why the error text can be read from it above.
    archive.release();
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
        // Checked before the loop, so that each planned position is a valid index in the archive.
        if (zip_get_num_entries(archive.get(), 0) != entries.size())
            throw runtimeError(failure % u"項目の数が合いません"_s);
        // With five entries one reader takes 0, 2 and 4, the other 1 and 3. Folders have no
        // content to read.
        for (qsizetype i = first; i < entries.size(); i += 2) {
            if (!entries[i].source.isEmpty())
                zip_support::readEntry(archive.get(), zip_uint64_t(i), entries[i].name, [](const char *, qint64) {});
        }
    };
    auto second = std::async(std::launch::async, check, 1);
    check(0);
    // Passes on what the second reader threw. If check(0) throws first, the future's destructor
    // still waits for that thread, which uses this function's variables by reference.
    second.get();
}

} // namespace hozonix
