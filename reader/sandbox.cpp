#include "sandbox.h"

#include <QtGlobal>

#include <seccomp.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace hozonix::reader_sandbox {

namespace {

void setLimit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit limit { soft, hard };
    setrlimit(resource, &limit);
}

qint64 cpuSecondsUsed()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec + 1;
}

using Filter = std::unique_ptr<std::remove_pointer_t<scmp_filter_ctx>, decltype(&seccomp_release)>;

// Refuses `call` outright.
bool refuse(scmp_filter_ctx filter, int call, int error = EPERM)
{
    return seccomp_rule_add(filter, SCMP_ACT_ERRNO(error), call, 0) == 0;
}

// Refuses an open call when one of the bits of its flags argument that open a file for writing is set.
bool refuseWriting(scmp_filter_ctx filter, int call, unsigned flagsArgument)
{
    for (const scmp_datum_t bit : { scmp_datum_t(O_WRONLY), scmp_datum_t(O_RDWR), scmp_datum_t(O_CREAT),
                                    scmp_datum_t(O_TRUNC), scmp_datum_t(O_APPEND) }) {
        const scmp_arg_cmp flags { flagsArgument, SCMP_CMP_MASKED_EQ, bit, bit };
        if (seccomp_rule_add_array(filter, SCMP_ACT_ERRNO(EACCES), call, 1, &flags) != 0)
            return false;
    }
    return true;
}

QString installFilter()
{
    const Filter filter(seccomp_init(SCMP_ACT_ALLOW), &seccomp_release);
    if (!filter)
        return u"seccomp_init"_s;
    bool ok = refuseWriting(filter.get(), SCMP_SYS(open), 1) && refuseWriting(filter.get(), SCMP_SYS(openat), 2);
    // openat2 hides its flags in a structure the filter cannot read; the C library falls back to openat.
    ok = ok && refuse(filter.get(), SCMP_SYS(openat2), ENOSYS);
    for (const int call : { SCMP_SYS(socket), SCMP_SYS(connect), SCMP_SYS(bind), SCMP_SYS(listen), SCMP_SYS(accept),
                            SCMP_SYS(accept4), SCMP_SYS(execve), SCMP_SYS(execveat), SCMP_SYS(ptrace),
                            SCMP_SYS(process_vm_readv), SCMP_SYS(process_vm_writev), SCMP_SYS(pidfd_send_signal),
                            SCMP_SYS(creat), SCMP_SYS(truncate), SCMP_SYS(rename),
                            SCMP_SYS(renameat), SCMP_SYS(renameat2), SCMP_SYS(unlink), SCMP_SYS(unlinkat),
                            SCMP_SYS(mkdir), SCMP_SYS(mkdirat), SCMP_SYS(rmdir), SCMP_SYS(link), SCMP_SYS(linkat),
                            SCMP_SYS(symlink), SCMP_SYS(symlinkat), SCMP_SYS(chmod), SCMP_SYS(fchmodat),
                            SCMP_SYS(fchmod), SCMP_SYS(chown), SCMP_SYS(lchown), SCMP_SYS(fchown),
                            SCMP_SYS(fchownat), SCMP_SYS(utime), SCMP_SYS(utimes), SCMP_SYS(futimesat),
                            SCMP_SYS(utimensat), SCMP_SYS(setxattr), SCMP_SYS(lsetxattr), SCMP_SYS(fsetxattr),
                            SCMP_SYS(removexattr), SCMP_SYS(lremovexattr), SCMP_SYS(fremovexattr), SCMP_SYS(mknod),
                            SCMP_SYS(mknodat) })
        ok = ok && refuse(filter.get(), call);
    // Signals only to itself: the program and the user's other processes are out of its reach.
    const scmp_arg_cmp others { 0, SCMP_CMP_NE, scmp_datum_t(getpid()), 0 };
    for (const int call : { SCMP_SYS(kill), SCMP_SYS(tgkill) })
        ok = ok && seccomp_rule_add_array(filter.get(), SCMP_ACT_ERRNO(EPERM), call, 1, &others) == 0;
    if (!ok)
        return u"seccomp_rule_add"_s;
    if (seccomp_load(filter.get()) != 0)
        return u"seccomp_load"_s;
    return {};
}

} // namespace

void closeInheritedFiles()
{
    syscall(SYS_close_range, 3U, ~0U, 0U);
}

QString apply(qint64 memoryLimitMiB, qint64 cpuSeconds)
{
    // Ends with the program that started it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // With no file size allowed, a write to a log file fails instead of ending the reader.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t memory = rlim_t(memoryLimitMiB) * 1024 * 1024;
    setLimit(RLIMIT_AS, memory, memory);
    setLimit(RLIMIT_FSIZE, 0, 0);
    setLimit(RLIMIT_CORE, 0, 0);
    setLimit(RLIMIT_CPU, rlim_t(cpuSeconds), rlim_t(cpuSeconds));
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return u"PR_SET_NO_NEW_PRIVS"_s;
    return installFilter();
}

void allowCpuSeconds(qint64 seconds)
{
    rlimit limit {};
    getrlimit(RLIMIT_CPU, &limit);
    setLimit(RLIMIT_CPU, std::min(rlim_t(cpuSecondsUsed() + seconds), limit.rlim_max), limit.rlim_max);
}

} // namespace hozonix::reader_sandbox
