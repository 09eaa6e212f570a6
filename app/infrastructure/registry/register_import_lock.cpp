/*
 * Serialises imports with flock() on a file beside the held copy. The lock belongs to the open
 * descriptor, not to the file's existence, so a lock file left behind blocks nobody.
 */
#include "register_import_lock.h"

#include "invoice_register_database.h"
#include "utilities/error_text.h"
#include "utilities/utility_file_access.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace hozonix {

std::optional<RegisterImportLock> RegisterImportLock::take(const std::function<void()> &waiting,
                                                           const std::atomic_bool &cancel)
{
    const QString path = InvoiceRegisterDatabase::path() % u".lock"_s;
    UtilityFileAccess::createDirectory(QFileInfo(path).absolutePath());
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw runtimeError(u"公表データの取り込みを始められません：%1（%2）"_s.arg(path, systemErrorText(errno)));
    // Owns the descriptor from here on, so each way out below closes it.
    RegisterImportLock lock(fd);
    bool told = false;
    // Does not block, so that the loop can look at `cancel` about every 200 ms.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            throw runtimeError(u"公表データの取り込みを始められません：%1（%2）"_s.arg(path, systemErrorText(errno)));
        if (!waiting)
            throw runtimeError(u"別の公表データの取り込みが実行中です。終わってからもう一度実行してください。"_s);
        if (!std::exchange(told, true))
            waiting();
        if (cancel.load())
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return lock;
}

RegisterImportLock::RegisterImportLock(int fd)
    : m_fd(fd)
{
}

// The source is left with -1, so only the new owner closes the descriptor and thereby gives up the
// lock.
RegisterImportLock::RegisterImportLock(RegisterImportLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

RegisterImportLock::~RegisterImportLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace hozonix
