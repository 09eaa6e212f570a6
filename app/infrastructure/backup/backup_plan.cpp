/*
 * Turns the data and database folder trees into one flat list of entries, fixing each entry's
 * name, content source, size, time and mode before anything is read. The walk is recursive and
 * puts a folder ahead of its contents. Any file whose facts can't be read ends the planning with
 * an exception.
 */
#include "backup_plan.h"

#include "utilities/error_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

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
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        throw runtimeError(u"ファイルの情報を読み取れません："_s % QDir::toNativeSeparators(path));
    return { qint64(info.st_size), qint64(info.st_mtime), quint32(info.st_mode) };
}

void planFolder(QList<PlannedEntry> &entries, const QString &folder, const QString &prefix, bool databases,
    const QHash<QString, QString> &substitutes)
{
    QDir dir(folder);
    const QFileInfoList children
        = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &child : children) {
        const QString name = prefix % child.fileName();
        // Tested before isDir(), which follows links: a link to a parent folder would otherwise
        // make the recursion endless.
        if (child.isSymLink())
            continue;
        if (child.isDir()) {
            const FileFacts facts = factsOf(child.filePath());
            // The trailing slash and the empty source mark a folder, which has no content to read.
            entries.append({ name % u'/', QString(), 0, facts.modified, facts.mode, false });
            planFolder(entries, child.filePath(), name % u'/', databases, substitutes);
            continue;
        }
        // The System filter also lists pipes and sockets; isFile() drops them.
        if (!child.isFile() || (databases && isDatabaseCompanion(child.fileName())))
            continue;
        const FileFacts facts = factsOf(child.filePath());
        const QString substitute = databases ? substitutes.value(child.fileName()) : QString();
        const QString source = substitute.isEmpty() ? child.filePath() : substitute;
        // The size must be that of the file actually read, since the reader takes exactly this
        // many bytes. With a live database of 8192 bytes and a snapshot of 4096, the entry gets
        // 4096 but keeps the live file's time and mode.
        const qint64 size = substitute.isEmpty() ? facts.size : factsOf(substitute).size;
        entries.append({ name, source, size, facts.modified, facts.mode, databases });
    }
}

} // namespace

QList<PlannedEntry> planBackup(
    const QString &dataFolder, const QString &databaseFolder, const QHash<QString, QString> &substitutes)
{
    QList<PlannedEntry> entries;
    if (QFileInfo(dataFolder).isDir())
        planFolder(entries, dataFolder, u"data/"_s, false, substitutes);
    if (QFileInfo(databaseFolder).isDir())
        planFolder(entries, databaseFolder, u"db/"_s, true, substitutes);
    return entries;
}

} // namespace hozonix
