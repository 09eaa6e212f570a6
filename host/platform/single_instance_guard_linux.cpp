#include "single_instance_guard.h"

#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace hozonix {

SingleInstanceGuard::SingleInstanceGuard(QByteArray name)
    : m_name(std::move(name))
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

// A socket bound in the abstract namespace: machine-wide like a global named event, and
// the kernel frees the name with the last descriptor, so no stale file is ever left.
bool SingleInstanceGuard::acquire()
{
    if (m_handle >= 0)
        return true;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto length = std::min<std::size_t>(m_name.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, m_name.constData(), length);
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), size) != 0) {
        ::close(fd);
        return false;
    }
    m_handle = fd;
    return true;
}

} // namespace hozonix
