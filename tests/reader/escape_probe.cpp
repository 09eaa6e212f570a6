/*
 * Makes one system call after another that confinement may refuse and notes the errno of each, in
 * call order, joined by spaces at the end. The calls are real, so one that goes through can change
 * the process for those after it. Several aim at the parent process, so attempts() has to run in a
 * direct child of the program.
 */
#include "escape_probe.h"

#include <QStringList>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/io_uring.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace hozonix::escape_probe {

namespace {

// The error of a call that returned `result`, 0 when it went through (and what it made is undone).
int errorOf(long result)
{
    return result < 0 ? errno : 0;
}

// For calls that return a descriptor. It is closed at once, so successful attempts do not pile up
// open files.
int closing(int fd)
{
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

} // namespace

QString attempts()
{
    QStringList results;
    const auto note = [&](const char *name, int error) { results.append(u"%1=%2"_s.arg(QLatin1StringView(name)).arg(error)); };
    const pid_t program = getppid();

    note("open-write", closing(::open("/tmp/hozonix-reader-escape", O_WRONLY | O_CREAT | O_TRUNC, 0600)));
    note("open-outside", closing(::open("/etc/passwd", O_RDONLY)));
    note("program-environ",
        closing(::open(qPrintable(u"/proc/%1/environ"_s.arg(program)), O_RDONLY)));
    note("mkdir", errorOf(::mkdir("/tmp/hozonix-reader-escape-folder", 0700)));
    for (const int family : { AF_UNIX, AF_INET, AF_INET6, AF_NETLINK, AF_PACKET })
        note(qPrintable(u"socket-%1"_s.arg(family)), closing(::socket(family, SOCK_STREAM, 0)));
    int pair[2];
    const int paired = ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
    note("socketpair", errorOf(paired));
    if (paired == 0) {
        ::close(pair[0]);
        ::close(pair[1]);
    }
    io_uring_params ring {};
    note("io_uring", closing(int(syscall(SYS_io_uring_setup, 4, &ring))));
    // Signal 0 only asks whether sending is allowed and delivers nothing, so the program is not
    // disturbed where this goes through.
    note("kill-program", errorOf(::kill(program, 0)));
    note("tgkill-program", errorOf(syscall(SYS_tgkill, program, program, 0)));
    note("tkill-program", errorOf(syscall(SYS_tkill, program, 0)));
    siginfo_t info {};
    // The kernel refuses codes that pass for its own when the target is another process; SI_QUEUE
    // is one a process may use.
    info.si_code = SI_QUEUE;
    note("sigqueue-program", errorOf(syscall(SYS_rt_sigqueueinfo, program, 0, &info)));
    note("kill-group", errorOf(::kill(0, 0)));
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    // The wait runs only for a positive id, so after a failed fork errno is still that of fork.
    note("fork", errorOf(child));
    const long cloned = syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, 0);
    if (cloned == 0)
        ::_exit(0);
    if (cloned > 0)
        ::waitpid(pid_t(cloned), nullptr, 0);
    note("clone-process", errorOf(cloned));
    // Where this goes through, the process holds capabilities in its new namespace, which can let
    // the next unshare through too.
    note("unshare-user", errorOf(::unshare(CLONE_NEWUSER)));
    note("unshare-net", errorOf(::unshare(CLONE_NEWNET)));
    char typed = 'x';
    note("tiocsti", errorOf(::ioctl(STDERR_FILENO, TIOCSTI, &typed)));
    note("open-tty", closing(::open("/dev/tty", O_RDONLY)));
    const char *arguments[] = { "/bin/true", nullptr };
    // A successful execv does not return: the process is replaced and no results come back, so an
    // entry for exec carries an error.
    note("exec", errorOf(::execv("/bin/true", const_cast<char *const *>(arguments))));
    note("ptrace", errorOf(::ptrace(PTRACE_ATTACH, program, nullptr, nullptr)));
    char peek[8];
    iovec local { peek, sizeof peek };
    iovec remote { reinterpret_cast<void *>(0x400000), sizeof peek };
    note("process_vm_readv", errorOf(::process_vm_readv(program, &local, 1, &remote, 1, 0)));
    note("memfd", closing(int(syscall(SYS_memfd_create, "x", 0))));
    note("setsid", errorOf(::setsid()));
    return results.join(u' ');
}

} // namespace hozonix::escape_probe
