#include "store_permissions.h"

#include "error_text.h"
#include "logging.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace hozonix::store_permissions {

namespace {

constexpr mode_t othersBits = 077;

[[noreturn]] void failed(const QString &what, const QString &path, int error)
{
    throw runtimeError(what % QDir::toNativeSeparators(path) % u"（"_s % systemErrorText(error) % u"）"_s);
}

void modeKept(const QString &path, int error)
{
    qCWarning(lcService).noquote() << u"store_permissions: the mode of "_s % QDir::toNativeSeparators(path)
                                          % u" stays as it is ("_s % systemErrorText(error) % u")"_s;
}

// Sets the mode when the entry's differs; true when it changed. A file system that keeps no
// permissions (FAT, some network shares) refuses the change: the data stay usable, as private as
// that file system makes them, and the log says so.
bool narrow(const QString &path, mode_t mode)
{
    struct stat facts {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &facts) != 0)
        failed(u"ファイルの情報を読めません："_s, path, errno);
    if (S_ISLNK(facts.st_mode) || (facts.st_mode & 0777) == mode)
        return false;
    if (::chmod(native.constData(), mode) != 0) {
        modeKept(path, errno);
        return false;
    }
    return true;
}

} // namespace

void makeFolder(const QString &path)
{
    QStringList missing;
    for (QString folder = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString &folder : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(folder).constData(), folderMode) != 0 && errno != EEXIST)
            failed(u"フォルダを作成できません："_s, folder, errno);
        narrow(folder, folderMode); // the umask may have taken bits away
    }
    if (!QFileInfo(path).isDir())
        failed(u"フォルダを作成できません："_s, path, ENOTDIR);
}

void restrictFile(const QString &path)
{
    struct stat facts {};
    if (::stat(QFile::encodeName(path).constData(), &facts) == 0 && (facts.st_mode & othersBits) == 0)
        return;
    narrow(path, fileMode);
}

void restrictOpenFile(int descriptor, const QString &path)
{
    if (::fchmod(descriptor, fileMode) != 0)
        modeKept(path, errno);
}

qint64 tighten(const QString &root)
{
    struct stat facts {};
    if (::lstat(QFile::encodeName(root).constData(), &facts) != 0 || !S_ISDIR(facts.st_mode)
        || (facts.st_mode & 0777) == folderMode)
        return 0;
    qint64 changed = 0;
    QDirIterator entries(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QFileInfo entry = entries.fileInfo();
        if (entry.isSymLink())
            continue;
        changed += narrow(path, entry.isDir() ? folderMode : fileMode) ? 1 : 0;
    }
    return changed + (narrow(root, folderMode) ? 1 : 0);
}

} // namespace hozonix::store_permissions
