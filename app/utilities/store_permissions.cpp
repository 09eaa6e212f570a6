#include "store_permissions.h"

#include "unique_descriptor.h"

#include "error_text.h"
#include "logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

std::function<void(const QString &)> &afterLook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}


// Opens the folder `name` inside the open folder `parent`, never through a link.
int openFolderAt(int parent, const QByteArray &name)
{
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Gives the open folder the folder mode when it has another; true when it changed.
bool narrowOpenFolder(int folder, const QString &path)
{
    struct stat facts {};
    if (::fstat(folder, &facts) != 0 || (facts.st_mode & 0777) == folderMode)
        return false;
    if (::fchmod(folder, folderMode) != 0) {
        modeKept(path, errno);
        return false;
    }
    return true;
}

// Narrows everything below the open folder. Each entry is looked at where it stands (never through
// a link) and changed the same way: a folder through its own opened descriptor, a file by name
// inside its folder without following a link. An entry swapped for a link between the look and the
// change is refused by the change, and a link is never walked into.
qint64 tightenBelow(int folder, const QString &path)
{
    const int listing = ::dup(folder);
    if (listing < 0)
        failed(u"フォルダを読めません："_s, path, errno);
    DIR *entries = ::fdopendir(listing);
    if (!entries) {
        const int error = errno;
        ::close(listing);
        failed(u"フォルダを読めません："_s, path, error);
    }
    const auto closeEntries = qScopeGuard([entries] { ::closedir(entries); });
    qint64 changed = 0;
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QString entryPath = path % u'/' % QFile::decodeName(name);
        struct stat facts {};
        if (::fstatat(folder, name.constData(), &facts, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone meanwhile
        if (afterLook())
            afterLook()(entryPath);
        if (S_ISDIR(facts.st_mode)) {
            const UniqueDescriptor child(openFolderAt(folder, name));
            if (child.get() < 0) {
                modeKept(entryPath, errno); // no longer a folder (a link now): left alone
                continue;
            }
            changed += narrowOpenFolder(child.get(), entryPath) ? 1 : 0;
            changed += tightenBelow(child.get(), entryPath);
        } else if (S_ISREG(facts.st_mode) && (facts.st_mode & 0777) != fileMode) {
            if (::fchmodat(folder, name.constData(), fileMode, AT_SYMLINK_NOFOLLOW) == 0)
                ++changed;
            else
                modeKept(entryPath, errno);
        }
    }
    return changed;
}

} // namespace

qint64 tighten(const QString &root)
{
    const UniqueDescriptor folder(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat facts {};
    if (folder.get() < 0 || ::fstat(folder.get(), &facts) != 0 || (facts.st_mode & 0777) == folderMode)
        return 0;
    const qint64 changed = tightenBelow(folder.get(), root);
    return changed + (narrowOpenFolder(folder.get(), root) ? 1 : 0);
}

void setAfterLookForTests(std::function<void(const QString &)> hook)
{
    afterLook() = std::move(hook);
}

} // namespace hozonix::store_permissions
