#include "single_instance_guard.h"

#include <QSocketNotifier>

#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace hozonix {

namespace {

// The name as an address in the abstract namespace: machine-wide like a global named event, and
// the kernel frees the name with the last descriptor, so no stale file is ever left.
struct AbstractAddress
{
    sockaddr_un address {};
    socklen_t size = 0;

    explicit AbstractAddress(const QByteArray &name)
    {
        address.sun_family = AF_UNIX;
        const auto length = std::min<std::size_t>(name.size(), sizeof(address.sun_path) - 1);
        std::memcpy(address.sun_path + 1, name.constData(), length);
        size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    }
    const sockaddr *get() const { return reinterpret_cast<const sockaddr *>(&address); }
};

} // namespace

SingleInstanceGuard::SingleInstanceGuard(QByteArray name)
    : m_name(std::move(name))
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    m_wakes.reset();
    if (m_handle >= 0)
        ::close(m_handle);
}

bool SingleInstanceGuard::acquire()
{
    if (m_handle >= 0)
        return true;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const AbstractAddress address(m_name);
    if (::bind(fd, address.get(), address.size) != 0) {
        ::close(fd);
        return false;
    }
    m_handle = fd;
    return true;
}

void SingleInstanceGuard::listenForWake(std::function<void()> wake)
{
    if (m_handle < 0 || m_wakes || ::listen(m_handle, 4) != 0)
        return;
    m_wakes = std::make_unique<QSocketNotifier>(m_handle, QSocketNotifier::Read);
    QObject::connect(m_wakes.get(), &QSocketNotifier::activated, m_wakes.get(), [this, wake = std::move(wake)] {
        const int peer = ::accept4(m_handle, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peer < 0)
            return;
        // The name is seen by every account on the machine: only the same user's start is heeded.
        ucred credentials {};
        socklen_t size = sizeof credentials;
        const bool sameUser =
            ::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
        ::close(peer);
        if (sameUser)
            wake();
    });
}

bool SingleInstanceGuard::wakeRunning(const QByteArray &name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const AbstractAddress address(name);
    const bool answered = ::connect(fd, address.get(), address.size) == 0;
    ::close(fd);
    return answered;
}

} // namespace hozonix
