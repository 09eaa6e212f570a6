#include "work_folder.h"

#include "error_text.h"
#include "logging.h"

#include <QDir>
#include <QFile>
#include <QStringBuilder>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

const QString prefix = u"hozonix-work-"_s;

// The process that made the folder, from "hozonix-work-<pid>-XXXXXX"; 0 when the name is not one.
pid_t ownerProcessOf(const QString &name)
{
    const qsizetype end = name.indexOf(u'-', prefix.size());
    if (!name.startsWith(prefix) || end < 0)
        return 0;
    bool ok = false;
    const qlonglong pid = QStringView(name).sliced(prefix.size(), end - prefix.size()).toLongLong(&ok);
    return ok && pid > 0 && pid == pid_t(pid) ? pid_t(pid) : 0;
}

bool processEnded(pid_t pid)
{
    // EPERM means a process of another user runs under that number: not ours to judge.
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A real folder (never a link) that this user owns.
bool ownFolder(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::getuid();
}

} // namespace

WorkFolder::WorkFolder(const QString &failureText)
    : m_folder(QDir(QDir::tempPath()).filePath(prefix % QString::number(::getpid()) % u"-XXXXXX"_s))
{
    if (!m_folder.isValid())
        throw runtimeError(failureText % failureReason(m_folder.errorString()));
}

void WorkFolder::removeLeftovers()
{
    const QDir temporary(QDir::tempPath());
    for (const QString &name : temporary.entryList({prefix % u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
        const QString path = temporary.filePath(name);
        const pid_t owner = ownerProcessOf(name);
        if (owner == 0 || !processEnded(owner) || !ownFolder(path))
            continue;
        // Nobody else can write into a folder of mode 0700, so nothing in it leads outside.
        if (!QDir(path).removeRecursively())
            qCWarning(lcService).noquote() << u"WorkFolder.removeLeftovers: could not remove all of "_s % path;
    }
}

} // namespace hozonix
