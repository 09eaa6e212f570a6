/*
 * Resolves paths below the data root and carries out file and folder operations, raising an error
 * with a Japanese message when one fails. Copying and renaming are made to last through a crash:
 * file content is flushed before it gets its final name, and the folder holding that name is
 * flushed afterwards through syncDirectory(). The calls to crashPoint() and failurePoint() name
 * the steps at which an interruption matters.
 */
#include "utility_file_access.h"

#include "crash_point.h"
#include "data_folders.h"
#include "error_text.h"
#include "logging.h"
#include "store_permissions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Limits the memory a copy needs, whatever the file's size: a file of 2.5 MiB goes through in
// three chunks.
constexpr qint64 copyChunk = 1024 * 1024;

[[noreturn]] void copyFailed(const QString &what, const QString &path, const QString &reason)
{
    throw runtimeError(what % QDir::toNativeSeparators(path) % u"（"_s % reason % u"）"_s);
}

} // namespace

QString UtilityFileAccess::localPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString UtilityFileAccess::resolve(const QString &relativePath)
{
    QString relative = relativePath;
    // On Linux "\" is an ordinary character in a name, so without this "current\db" would be one
    // entry instead of a folder and its content.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(localPath() % u'/' % relative);
}

QString UtilityFileAccess::createDirectory(const QString &path)
{
    store_permissions::makeFolder(path);
    return path;
}

// Written through a temporary file that is flushed with fsync and then renamed into place, so a
// crash or a full disk never leaves a half-written file under the target's name.
QString UtilityFileAccess::fileCopy(const QString &source, const QString &target, CopyAccess access)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        copyFailed(u"ファイルを読み込めません："_s, source, failureReason(in.errorString()));
    // Leaving by an exception before commit() discards the temporary file, and a file already at
    // the target stays as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        copyFailed(u"ファイルを書き込めません："_s, target, failureReason(out.errorString()));
    // Done before the first byte is written, so the content does not sit in the temporary file
    // with wider permissions. A refused mode is logged and the copy goes on.
    if (access == CopyAccess::ownerOnly)
        store_permissions::restrictOpenFile(out.handle(), target);
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(copyChunk);
        // An empty read may also just mean the end of the file, so it counts as a failure only
        // together with an error.
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError)
            copyFailed(u"ファイルを読み込めません："_s, source, failureReason(in.errorString()));
        if (out.write(buffer) != buffer.size())
            copyFailed(u"ファイルを書き込めません："_s, target, failureReason(out.errorString()));
        crashPoint("file-copying");
    }
    // flush() hands Qt's buffer to the system and fsync() brings it to the disk. Both must come
    // before commit(), or the new name could outlive a crash without its content.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        copyFailed(u"ファイルを書き込めません："_s, target, failureReason(out.errorString()));
    if (!out.commit())
        copyFailed(u"ファイルを書き込めません："_s, target, failureReason(out.errorString()));
    // The new name is an entry of the folder, which the fsync of the file does not cover. If this
    // throws, the target has already been replaced.
    syncDirectory(QFileInfo(target).absolutePath());
    return target;
}

void UtilityFileAccess::deleteFile(const QString &path)
{
    QFile file(path);
    // A file that is not there raises as well, so callers that accept this must check first.
    if (!file.remove())
        throw runtimeError(u"ファイルを削除できません："_s % QDir::toNativeSeparators(path) % u"（"_s
                           % failureReason(file.errorString()) % u"）"_s);
}

QString UtilityFileAccess::getExtension(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place does not start an extension: ".profile" gives an empty text, "a.tar.gz"
    // gives "gz" and "name." an empty text again.
    QString extension = dot <= 0 ? QString() : name.mid(dot);
    return extension.remove(u'.');
}

bool UtilityFileAccess::existsFile(const QString &path)
{
    // False for a folder, even though something exists at the path.
    return QFileInfo(path).isFile();
}

void UtilityFileAccess::syncDirectory(const QString &path)
{
    failurePoint("directory-sync");
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw runtimeError(u"フォルダを開けません："_s % QDir::toNativeSeparators(path));
    // The result is kept so that the descriptor is closed before a possible throw.
    const int result = ::fsync(fd);
    ::close(fd);
    if (result != 0)
        throw runtimeError(u"フォルダをディスクに書き込めません："_s % QDir::toNativeSeparators(path));
}

void UtilityFileAccess::deleteDirectory(const QString &path)
{
    if (!QDir(path).removeRecursively())
        throw runtimeError(u"フォルダを削除できません："_s % QDir::toNativeSeparators(path));
}

QString UtilityFileAccess::renameDirectory(const QString &path, const QString &newPath)
{
    failurePoint("directory-rename");
    // Fails across file systems instead of falling back to copying.
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(newPath).constData()) != 0)
        throw runtimeError(u"フォルダの名前を変更できません："_s % QDir::toNativeSeparators(path) % u" → "_s
                           % QDir::toNativeSeparators(newPath) % u"（"_s % systemErrorText(errno)
                           % u"）"_s);
    // The rename has happened: a folder that cannot be synced afterwards is logged, never reported as
    // a rename that failed, or a caller would try to undo what is done.
    try {
        syncDirectory(QFileInfo(newPath).absolutePath());
    } catch (const std::exception &error) {
        qCWarning(lcService).noquote() << u"UtilityFileAccess.renameDirectory "_s % QString::fromUtf8(error.what());
    }
    return newPath;
}

} // namespace hozonix
