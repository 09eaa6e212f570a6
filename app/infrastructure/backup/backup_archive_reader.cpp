/*
 * Turns a zip backup into a folder of files in two stages: planEntries() settles a path, kind and
 * size for each entry, and unpack() then writes by those plans. Because the stages are apart, a
 * refused entry leaves the target folder untouched, while a failure during writing leaves the
 * files done so far in it. The manifest and the note go into memory instead and are returned
 * beside the digests. The static look-ups that take a backup path open the archive anew on every
 * call and keep nothing.
 */
#include "backup_archive_reader.h"

#include "backup_manifest.h"
#include "utilities/sha256.h"
#include "utilities/crash_point.h"
#include "utilities/error_text.h"
#include "utilities/store_permissions.h"
#include "utilities/utility_file_access.h"
#include "zip_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

struct EntryPlan
{
    zip_uint64_t index = 0;
    QString name;
    QString relativePath;
    bool directory = false;
    bool encrypted = false;
    // The size the archive declares: the free-space check adds these up, and unpackFile() lets no
    // entry write more.
    qint64 size = 0;
    // Seconds since the epoch; 0 when the archive gives no time, and the file then keeps the time
    // of its writing.
    qint64 modified = 0;
};

const QString openFailure = u"バックアップファイルを開けません："_s;

[[noreturn]] void refuse(const QString &reason, const QString &name)
{
    throw runtimeError(u"このバックアップファイルは復元できません。"_s % reason % u"："_s % name);
}

// Reads the type and permission bits that a Unix zip tool stores; other tools store none.
std::optional<quint32> unixMode(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX)
        return std::nullopt;
    // The Unix mode sits in the upper 16 bits: 0x81A40000 gives 0x81A4, octal 100644, a regular
    // file with rw-r--r--. A mode of 0 tells nothing and counts as not stored.
    const quint32 mode = attributes >> 16;
    return mode == 0 ? std::nullopt : std::optional(mode);
}

// The manifest is kept apart so that it adds nothing to the byte and file totals and is not
// written out with the entries.
struct Plans
{
    QList<EntryPlan> entries;
    std::optional<EntryPlan> manifest;
};

// Builds the plans from the archive's directory without reading any content. The first entry that
// fails a check ends the whole run; a missing password has its own exception type, so callers can
// tell it from a refusal.
Plans planEntries(zip_t *archive, bool passwordGiven)
{
    Plans plans;
    QSet<QString> seen;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0)
            throw runtimeError(u"バックアップファイルが壊れています（"_s % zip_support::errorText(archive) % u"）"_s);
        const QString name = QString::fromUtf8(stat.name);
        const QString relative = BackupArchiveReader::safeRelativePath(name);
        if (relative.isEmpty())
            refuse(u"データの外を指す項目があります"_s, name);
        if (!passwordGiven && zip_support::isEncrypted(stat))
            throw zip_support::PasswordRequired();
        // Compared by cleaned path, since that is where the file would land: "a/b", "a\b" and
        // "a/./b" all collide, and so do a folder "a/" and a file "a".
        if (seen.contains(relative))
            refuse(u"同じ名前の項目が複数あります"_s, name);
        seen.insert(relative);

        // The folder mark must be taken from the stored name, because safeRelativePath() drops a
        // trailing separator.
        EntryPlan plan { zip_uint64_t(i), name, relative, name.endsWith(u'/') || name.endsWith(u'\\'),
            zip_support::isEncrypted(stat), qint64(stat.size), (stat.valid & ZIP_STAT_MTIME) ? qint64(stat.mtime) : 0 };
        if (const std::optional<quint32> mode = unixMode(archive, zip_uint64_t(i))) {
            const quint32 type = *mode & S_IFMT;
            // Type 0 means that only permission bits were stored, and such an entry is accepted. A
            // symbolic link, mode 0120777, gives type 0120000 and is refused.
            if (type != S_IFREG && type != S_IFDIR && type != 0)
                refuse(u"リンクなど通常のファイルでない項目があります"_s, name);
            plan.directory = plan.directory || type == S_IFDIR;
        }
        if (relative == backup_manifest::entryName)
            plans.manifest = plan;
        else
            plans.entries.append(plan);
    }
    // In a protected backup every file is encrypted: one put in beside them unencrypted could be
    // anything, and the password check would not have looked at it.
    const auto encrypted = [](const EntryPlan &plan) { return plan.encrypted; };
    if (std::any_of(plans.entries.cbegin(), plans.entries.cend(), encrypted)) {
        for (const EntryPlan &plan : std::as_const(plans.entries)) {
            // Folders are exempt because they carry no content.
            if (!plan.directory && !plan.encrypted)
                refuse(u"パスワードで保護されているのに暗号化されていない項目があります"_s, plan.name);
        }
    }
    return plans;
}

void requireFreeSpace(const QString &folder, qint64 needed)
{
    // The folder has to exist by now, so unpack() creates it first. When the storage cannot be
    // determined the check is skipped, and a full disk shows up only as a failed write.
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() < needed)
        throw runtimeError(u"ディスクの空き容量が足りないため復元できません（必要："_s
            % QLocale::system().formattedDataSize(needed) % u"、空き："_s
            % QLocale::system().formattedDataSize(storage.bytesAvailable()) % u"）。"_s);
}

// Writes the entry's content into a new file and returns the digest of the bytes written.
FileDigest unpackFile(zip_support::EntryReader &entries, const EntryPlan &plan, const QString &path,
    const std::function<void(qint64)> &onBytes)
{
    QFile file(path);
    // NewOnly makes the open fail when the path already exists, so nothing in the target folder is
    // overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw runtimeError(u"ファイルを書き込めません："_s % QDir::toNativeSeparators(path) % u"（"_s
            % failureReason(file.errorString()) % u"）"_s);
    // Done while the file is still empty, before any content goes into it.
    store_permissions::restrictOpenFile(file.handle(), path);
    qint64 written = 0;
    Sha256 digest;
    entries.read(plan.index, plan.name, [&](const char *data, qint64 size) {
        written += size;
        // Tested before the write: with a declared size of 100 and blocks of 64 bytes, the second
        // block brings the count to 128 and is not written.
        if (written > plan.size || file.write(data, size) != size)
            throw runtimeError(u"ファイルを書き込めません："_s % QDir::toNativeSeparators(path) % u"（"_s
                % failureReason(file.errorString()) % u"）"_s);
        digest.add(QByteArrayView(data, size));
        onBytes(size);
    });
    // Start writing the file out now, so that the final flush of the whole restore has little
    // left to wait for.
    if (file.flush())
        ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    // The flush has to come before the time is set, or bytes still in QFile's buffer would be
    // written later and move the modification time again.
    if (!file.flush()
        || (plan.modified > 0
            && !file.setFileTime(QDateTime::fromSecsSinceEpoch(plan.modified), QFileDevice::FileModificationTime)))
        throw runtimeError(u"ファイルを書き込めません："_s % QDir::toNativeSeparators(path) % u"（"_s
            % failureReason(file.errorString()) % u"）"_s);
    return { digest.hex(), written };
}

// The manifest is read into memory, never unpacked; one past the limit counts as none.
std::optional<QByteArray> readManifest(zip_support::EntryReader &entries, const EntryPlan &plan)
{
    QByteArray manifest;
    bool tooLarge = false;
    entries.read(plan.index, plan.name, [&](const char *data, qint64 size) {
        // Past the limit the bytes are dropped but reading goes on, so memory stays bounded and
        // the entry's end is still reached. A manifest of exactly the limit is accepted.
        if (manifest.size() + size > BackupContents::manifestLimit)
            tooLarge = true;
        else
            manifest.append(data, size);
    });
    return tooLarge ? std::nullopt : std::optional(manifest);
}

// One call flushes everything just written on that file system.
void syncFileSystem(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw runtimeError(u"復元したデータをディスクに書き込めません："_s % QDir::toNativeSeparators(folder));
    }
    ::close(fd);
}

} // namespace

BackupArchiveReader::BackupArchiveReader(QString targetFolder)
    : m_targetFolder(std::move(targetFolder))
{
}

// Works on whole components: "data\.\x.db" becomes "data/x.db" and "a..b" is kept, while "a/../b"
// is refused even though it would stay inside the folder.
QString BackupArchiveReader::safeRelativePath(const QString &entryName)
{
    static const QRegularExpression driveLetter(u"^[A-Za-z]:"_s);
    QString name = entryName;
    name.replace(u'\\', u'/');
    // The drive pattern needs no separator after the colon, so "C:x" is refused as well as "C:/x".
    if (name.isEmpty() || name.startsWith(u'/') || driveLetter.match(name).hasMatch() || name.contains(QChar(0)))
        return QString();
    QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(u".."_s))
        return QString();
    parts.removeAll(u"."_s);
    // A name made only of "." components, such as "./", has nothing left and is refused too.
    return parts.isEmpty() ? QString() : parts.join(u'/');
}

bool BackupArchiveReader::isProtected(const QString &backupPath)
{
    zip_support::Archive archive = zip_support::open(backupPath, ZIP_RDONLY, openFailure);
    // One encrypted entry is enough for a yes; whether the other files are encrypted too is left
    // to planEntries().
    return zip_support::smallestEncryptedEntry(archive.get()).has_value();
}

bool BackupArchiveReader::passwordOpens(const QString &backupPath, const Secret &password)
{
    zip_support::Archive archive = zip_support::open(backupPath, ZIP_RDONLY, openFailure);
    zip_support::EntryReader entries(archive.get(), password);
    const std::optional<zip_stat_t> smallest = zip_support::smallestEncryptedEntry(archive.get());
    // With nothing encrypted there is nothing to open, so any password passes, even an empty one.
    if (!smallest)
        return true;
    // The content is discarded; only the outcome counts. Just WrongPassword becomes false, so that
    // damage is not reported as a mistyped password.
    try {
        entries.read(smallest->index, QString::fromUtf8(smallest->name), [](const char *, qint64) {});
    } catch (const zip_support::WrongPassword &) {
        return false;
    }
    return true;
}

QByteArray BackupArchiveReader::noteIn(zip_t *archive)
{
    int length = 0;
    const char *comment = zip_get_archive_comment(archive, &length, ZIP_FL_ENC_RAW);
    if (!comment || length <= 0 || length > BackupContents::noteLimit)
        return {};
    // Copies the bytes, because libzip owns the comment and note() closes its archive on
    // returning.
    return QByteArray(comment, length);
}

QByteArray BackupArchiveReader::note(const QString &backupPath)
{
    zip_support::Archive archive = zip_support::open(backupPath, ZIP_RDONLY, openFailure);
    return noteIn(archive.get());
}

std::optional<QByteArray> BackupArchiveReader::manifest(const QString &backupPath, const Secret &password)
{
    zip_support::Archive archive = zip_support::open(backupPath, ZIP_RDONLY, openFailure);
    zip_support::EntryReader entries(archive.get(), password);
    // All entries are planned although only one is read, so a backup that unpack() would refuse by
    // its names or types is refused here as well.
    const Plans planned = planEntries(archive.get(), !password.isEmpty());
    if (!planned.manifest)
        return std::nullopt;
    return readManifest(entries, *planned.manifest);
}

BackupContents BackupArchiveReader::unpack(const QString &backupPath, const Secret &password,
    const ProgressCallback &progress)
{
    // Unlike the look-ups, this asks libzip for its stricter consistency checks before anything is
    // unpacked.
    zip_support::Archive archive = zip_support::open(backupPath, ZIP_RDONLY | ZIP_CHECKCONS, openFailure);
    zip_support::EntryReader entries(archive.get(), password);
    const Plans planned = planEntries(archive.get(), !password.isEmpty());
    const QList<EntryPlan> &plans = planned.entries;
    BackupContents contents;
    contents.note = noteIn(archive.get());
    // Read before the target folder is created, so a wrong password for an encrypted manifest
    // raises with nothing on disk.
    if (planned.manifest)
        contents.manifest = readManifest(entries, *planned.manifest);

    TransferProgress done;
    for (const EntryPlan &plan : plans) {
        done.bytesTotal += plan.size;
        done.filesTotal += plan.directory ? 0 : 1;
    }
    UtilityFileAccess::createDirectory(m_targetFolder);
    requireFreeSpace(m_targetFolder, done.bytesTotal);

    const QDir target(m_targetFolder);
    for (const EntryPlan &plan : plans) {
        const QString path = target.filePath(plan.relativePath);
        // The parent is created for each file, because an archive may list a file before its
        // folder or leave the folder out.
        UtilityFileAccess::createDirectory(plan.directory ? path : QFileInfo(path).path());
        if (plan.directory) {
            contents.folders.append(plan.relativePath);
            continue;
        }
        // Reports after each block with filesDone still at the old count; the file itself is
        // counted once it is complete.
        contents.files.insert(plan.relativePath, unpackFile(entries, plan, path, [&](qint64 bytes) {
            done.bytesDone += bytes;
            if (progress)
                progress(done);
        }));
        contents.anyEncrypted = contents.anyEncrypted || plan.encrypted;
        // Since planEntries() refuses a mixture, this list ends up with either every unpacked file
        // or none.
        if (!plan.encrypted)
            contents.unencrypted.append(plan.relativePath);
        ++done.filesDone;
        crashPoint("restore-unpacking");
        if (progress)
            progress(done);
    }
    // One flush after the loop covers all files; if it fails no contents are returned, so a caller
    // holding a result knows the flush succeeded.
    syncFileSystem(m_targetFolder);
    return contents;
}

} // namespace hozonix
