#include "sandbox.h"

#include "utilities/unique_descriptor.h"

#include <QFile>
#include <QtGlobal>

#include <seccomp.h>

#include <linux/landlock.h>
#include <linux/sched.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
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

// --- Landlock: the files it may read -----------------------------------------------------------

// The kernel's Landlock interface, as far as the reader uses it. The rights past the headers of
// older systems are the kernel's own numbers; which of them a kernel knows follows from its ABI.
struct RulesetAttributes
{
    quint64 handledFileAccess = 0;
    quint64 handledNetAccess = 0; // ABI 4
    quint64 scoped = 0; // ABI 6
};
constexpr quint64 accessTruncate = 1ULL << 14; // ABI 3
constexpr quint64 accessIoctlDevice = 1ULL << 15; // ABI 5
constexpr quint64 accessNetBindTcp = 1ULL << 0;
constexpr quint64 accessNetConnectTcp = 1ULL << 1;
constexpr quint64 scopeAbstractUnixSocket = 1ULL << 0;
constexpr quint64 scopeSignal = 1ULL << 1;


// Every file-system right the kernel knows is handled, so that none is granted but reading
// beneath `readable`; with a new enough kernel, TCP and signals to processes outside the reader
// are refused as well. Returns a note for the log when the kernel has no Landlock.
QString restrictFiles(const QStringList &readable)
{
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return u"Landlock is not available here (%1): files are confined by the seccomp filter alone"_s.arg(
            QString::fromLocal8Bit(std::strerror(errno)));
    RulesetAttributes attributes;
    attributes.handledFileAccess = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE
        | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR
        | LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR
        | LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO
        | LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    size_t size = sizeof(quint64);
    if (abi >= 2)
        attributes.handledFileAccess |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        attributes.handledFileAccess |= accessTruncate;
    if (abi >= 4) {
        attributes.handledNetAccess = accessNetBindTcp | accessNetConnectTcp;
        size = 2 * sizeof(quint64);
    }
    if (abi >= 5)
        attributes.handledFileAccess |= accessIoctlDevice;
    if (abi >= 6) {
        attributes.scoped = scopeAbstractUnixSocket | scopeSignal;
        size = sizeof(RulesetAttributes);
    }
    const UniqueDescriptor ruleset(int(syscall(SYS_landlock_create_ruleset, &attributes, size, 0)));
    if (ruleset.get() < 0)
        return u"Landlock ruleset: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
    for (const QString &folder : readable) {
        const UniqueDescriptor beneath(::open(QFile::encodeName(folder).constData(), O_PATH | O_CLOEXEC));
        if (beneath.get() < 0)
            continue; // not on this system
        landlock_path_beneath_attr rule {};
        rule.parent_fd = beneath.get();
        rule.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE;
        struct stat info {};
        if (::fstat(beneath.get(), &info) == 0 && S_ISDIR(info.st_mode))
            rule.allowed_access |= LANDLOCK_ACCESS_FS_READ_DIR;
        if (syscall(SYS_landlock_add_rule, ruleset.get(), LANDLOCK_RULE_PATH_BENEATH, &rule, 0) != 0)
            return u"Landlock rule for %1: %2"_s.arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (syscall(SYS_landlock_restrict_self, ruleset.get(), 0) != 0)
        return u"Landlock: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// --- seccomp: the calls it may make --------------------------------------------------------------

using Filter = std::unique_ptr<std::remove_pointer_t<scmp_filter_ctx>, decltype(&seccomp_release)>;

struct AllowedCall
{
    int call;
    const char *why;
};

// Everything the reader's work needs, and nothing else: every call not listed here or below is
// refused (EPERM), whatever it is and however new.
const AllowedCall plainCalls[] = {
    { SCMP_SYS(read), "requests, documents, libraries and language data" },
    { SCMP_SYS(readv), "the C library's reading" },
    { SCMP_SYS(pread64), "PDF and picture libraries reading at an offset" },
    { SCMP_SYS(lseek), "moving in a document" },
    { SCMP_SYS(close), "closing what it opened" },
    { SCMP_SYS(fstat), "file sizes" },
    { SCMP_SYS(newfstatat), "file sizes and types" },
    { SCMP_SYS(statx), "Qt's file information" },
    { SCMP_SYS(stat), "file information (older C library paths)" },
    { SCMP_SYS(lstat), "file information (older C library paths)" },
    { SCMP_SYS(access), "Qt looking for its plug-ins" },
    { SCMP_SYS(faccessat), "Qt looking for its plug-ins" },
    { SCMP_SYS(faccessat2), "Qt looking for its plug-ins" },
    { SCMP_SYS(readlink), "Qt resolving its plug-in paths" },
    { SCMP_SYS(readlinkat), "Qt resolving its plug-in paths" },
    { SCMP_SYS(getdents64), "Qt listing its plug-in folder" },
    { SCMP_SYS(getcwd), "relative paths" },
    { SCMP_SYS(brk), "memory" },
    { SCMP_SYS(mmap), "memory, and loading image plug-ins" },
    { SCMP_SYS(munmap), "memory" },
    { SCMP_SYS(mremap), "memory" },
    { SCMP_SYS(mprotect), "memory, and loading image plug-ins" },
    { SCMP_SYS(madvise), "returning memory" },
    { SCMP_SYS(futex), "locks" },
    { SCMP_SYS(set_robust_list), "threads" },
    { SCMP_SYS(rseq), "threads" },
    { SCMP_SYS(sched_yield), "locks" },
    { SCMP_SYS(exit), "a thread ending" },
    { SCMP_SYS(exit_group), "ending" },
    { SCMP_SYS(rt_sigaction), "signal handlers" },
    { SCMP_SYS(rt_sigprocmask), "signal masks" },
    { SCMP_SYS(rt_sigreturn), "returning from a signal handler" },
    { SCMP_SYS(sigaltstack), "signal stacks" },
    { SCMP_SYS(getpid), "its own process" },
    { SCMP_SYS(gettid), "its own threads" },
    { SCMP_SYS(getuid), "libraries asking who runs them" },
    { SCMP_SYS(geteuid), "libraries asking who runs them" },
    { SCMP_SYS(getgid), "libraries asking who runs them" },
    { SCMP_SYS(getegid), "libraries asking who runs them" },
    { SCMP_SYS(clock_gettime), "time limits" },
    { SCMP_SYS(clock_getres), "time limits" },
    { SCMP_SYS(gettimeofday), "time limits" },
    { SCMP_SYS(time), "time limits" },
    { SCMP_SYS(clock_nanosleep), "waiting" },
    { SCMP_SYS(nanosleep), "waiting" },
    { SCMP_SYS(getrusage), "its own CPU time" },
    { SCMP_SYS(sysinfo), "the OCR engine sizing its memory" },
    { SCMP_SYS(uname), "libraries asking the system" },
    { SCMP_SYS(getrandom), "hash seeds" },
    { SCMP_SYS(sched_getaffinity), "the CPUs it may use (the OCR engine; a new thread asks for its own by its id)" },
    { SCMP_SYS(write), "answers and its log on the pipes it was given, and waking Qt's threads (nothing else it may write is open)" },
    { SCMP_SYS(writev), "answers and its log" },
    { SCMP_SYS(eventfd2), "Qt's threads, which large pictures are converted on, waking each other" },
    { SCMP_SYS(pipe2), "Qt's threads waking each other where an eventfd cannot be made" },
};

bool allow(scmp_filter_ctx filter, int call, std::initializer_list<scmp_arg_cmp> conditions = {})
{
    return seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, call, unsigned(conditions.size()), conditions.begin()) == 0;
}

bool allowArgumentEquals(scmp_filter_ctx filter, int call, unsigned argument, scmp_datum_t value)
{
    return allow(filter, call, { SCMP_CMP(argument, SCMP_CMP_EQ, value) });
}

QString installFilter()
{
    const Filter filter(seccomp_init(SCMP_ACT_ERRNO(EPERM)), &seccomp_release);
    if (!filter)
        return u"seccomp_init"_s;
    scmp_filter_ctx f = filter.get();
    bool ok = true;
    for (const AllowedCall &allowed : plainCalls)
        ok = ok && allow(f, allowed.call);

    // Opening for reading only: no flag that writes, creates or truncates.
    constexpr scmp_datum_t writing = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;
    ok = ok && allow(f, SCMP_SYS(openat), { SCMP_A2(SCMP_CMP_MASKED_EQ, writing, 0) });
    ok = ok && allow(f, SCMP_SYS(open), { SCMP_A1(SCMP_CMP_MASKED_EQ, writing, 0) });
    // openat2 hides its flags in a structure the filter cannot read, clone3 its flags likewise:
    // "not implemented" makes the C library fall back to openat and clone.
    ok = ok && seccomp_rule_add(f, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(openat2), 0) == 0;
    ok = ok && seccomp_rule_add(f, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    // Threads only: a clone that does not share the process's memory, files and signal handlers
    // as a thread does would be a new process, and none may enter new namespaces.
    constexpr scmp_datum_t thread = CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD;
    constexpr scmp_datum_t namespaces = CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS | CLONE_NEWIPC
        | CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET;
    ok = ok && allow(f, SCMP_SYS(clone), { SCMP_A0(SCMP_CMP_MASKED_EQ, thread | namespaces, thread) });
    // Requests and the documents' descriptors come on its standard input.
    ok = ok && allowArgumentEquals(f, SCMP_SYS(recvmsg), 0, STDIN_FILENO);
    // Signals to itself only (abort() raises SIGABRT through tgkill).
    ok = ok && allowArgumentEquals(f, SCMP_SYS(tgkill), 0, scmp_datum_t(getpid()));
    // Its own limits (it narrows its CPU time for each document).
    ok = ok && allowArgumentEquals(f, SCMP_SYS(prlimit64), 0, 0);
    // The descriptor flags that the C library and Qt look at and set on what they opened.
    for (const scmp_datum_t command : { F_GETFD, F_SETFD, F_GETFL, F_SETFL, F_DUPFD_CLOEXEC })
        ok = ok && allowArgumentEquals(f, SCMP_SYS(fcntl), 1, command);
    // Whether its output is a terminal; no other ioctl (TIOCSTI, for one, types into a terminal).
    ok = ok && allowArgumentEquals(f, SCMP_SYS(ioctl), 1, TCGETS);
    // Naming its threads.
    for (const scmp_datum_t option : { PR_SET_NAME, PR_GET_NAME })
        ok = ok && allowArgumentEquals(f, SCMP_SYS(prctl), 0, option);
    if (!ok)
        return u"seccomp_rule_add"_s;
    if (seccomp_load(f) != 0)
        return u"seccomp_load"_s;
    return {};
}

} // namespace

void closeInheritedFiles()
{
    syscall(SYS_close_range, 3U, ~0U, 0U);
}

Confinement apply(qint64 memoryLimitMiB, qint64 cpuSeconds, const QStringList &readable)
{
    // Ends with the program that started it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // With no file size allowed, a write to a log file fails instead of ending the reader.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t memory = rlim_t(memoryLimitMiB) * 1024 * 1024;
#ifndef __SANITIZE_ADDRESS__
    // (AddressSanitizer's shadow memory is terabytes of address space: its build runs without.)
    setLimit(RLIMIT_AS, memory, memory);
#else
    Q_UNUSED(memory);
#endif
    setLimit(RLIMIT_FSIZE, 0, 0);
    setLimit(RLIMIT_CORE, 0, 0);
    setLimit(RLIMIT_CPU, rlim_t(cpuSeconds), rlim_t(cpuSeconds));
    Confinement confinement;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        confinement.failure = u"PR_SET_NO_NEW_PRIVS"_s;
        return confinement;
    }
    confinement.note = restrictFiles(readable);
    confinement.failure = installFilter();
    return confinement;
}

void allowCpuSeconds(qint64 seconds)
{
    rlimit limit {};
    getrlimit(RLIMIT_CPU, &limit);
    setLimit(RLIMIT_CPU, std::min(rlim_t(cpuSecondsUsed() + seconds), limit.rlim_max), limit.rlim_max);
}

} // namespace hozonix::reader_sandbox
