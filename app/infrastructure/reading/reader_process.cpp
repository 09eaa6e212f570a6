/*
 * Runs a separate reader program and trades requests and answers with it, so that a crash there
 * ends that process and not this one. exchange() starts a reader when none is running, sends the
 * request with its document and hands the answers to the handler until one is the last, the caller
 * stops, the deadline passes or the reader fails. A reader that has answered stays for the next
 * exchange unless it says it is retiring; otherwise end() closes the descriptors, reaps the
 * process and collects the rest of its log. A descriptor or process id of -1 means there is none.
 */
#include "reader_process.h"

#include "protocol/reader_protocol.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"

#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// How often a waiting exchange looks at the stop flag.
constexpr int stopCheckMs = 50;

// Takes the descriptor by reference and sets it to -1, so a second call does nothing and cannot
// close a number that has since been given to another file.
void closeFile(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The reader's environment: nothing of the user's session (no agent sockets, no display, no
// session bus), only what its work reads. The OCR engine is kept to one core (read by the OpenMP
// runtime when the reader starts).
std::vector<QByteArray> readerEnvironment()
{
    std::vector<QByteArray> variables { "LANG=C.UTF-8" };
    for (const char *name : { "OMP_THREAD_LIMIT", "TESSDATA_PREFIX", "QT_LOGGING_RULES", "ASAN_OPTIONS",
             "UBSAN_OPTIONS", "LSAN_OPTIONS" }) {
        // Tests for null and not for empty: a variable set to "" is passed on as "NAME=", an unset
        // one is left out.
        if (const QByteArray value = qgetenv(name); !value.isNull())
            variables.push_back(name + QByteArray("=") + value);
    }
    if (qgetenv("OMP_THREAD_LIMIT").isNull())
        variables.emplace_back("OMP_THREAD_LIMIT=1");
    return variables;
}

// A line of the reader's standard error (its own words, or its libraries') in this program's log.
void logLine(const QByteArray &line)
{
    const QString text = QString::fromUtf8(line);
    qCWarning(lcService).noquote() << (text.startsWith(u"hozonix-reader:"_s) ? text : u"hozonix-reader: "_s % text);
}

// Takes the error number as an argument because errno may have changed by the time the message is
// built.
[[noreturn]] void cannotStart(const char *what, int error)
{
    throw runtimeError(u"読み取りプログラムを起動できません（%1: %2）"_s.arg(QLatin1StringView(what),
        QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

ReaderProcess::ReaderProcess(QString program, qint64 memoryLimitMiB, bool background)
    : m_program(std::move(program))
    , m_memoryLimitMiB(memoryLimitMiB)
    , m_background(background)
{
}

ReaderProcess::~ReaderProcess()
{
    // A reader may still be waiting for its next request, so it is killed and reaped here, not
    // left behind.
    if (m_pid > 0)
        end(true);
}

void ReaderProcess::start()
{
    // A reader that died leaves its pipe closed; writing to it must fail, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    int requests[2];
    int answers[2];
    int log[2];
    // A Unix socket can carry an open descriptor beside the bytes, which a pipe cannot; the
    // answers need only a pipe.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, requests) != 0)
        cannotStart("socketpair", errno);
    if (pipe2(answers, O_CLOEXEC) != 0) {
        // Saved first, since the close calls below may overwrite errno.
        const int error = errno;
        ::close(requests[0]);
        ::close(requests[1]);
        cannotStart("pipe", error);
    }
    // Non-blocking because takeLog() reads until nothing is left; a blocking read would hang there
    // while the reader is silent.
    if (pipe2(log, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        for (const int fd : { requests[0], requests[1], answers[0], answers[1] })
            ::close(fd);
        cannotStart("pipe", error);
    }
    // The reader's end of its log may block: only this side reads without waiting.
    ::fcntl(log[1], F_SETFL, ::fcntl(log[1], F_GETFL) & ~O_NONBLOCK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not inherit close-on-exec, so these three survive the exec while
    // the originals close.
    posix_spawn_file_actions_adddup2(&actions, requests[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, answers[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, log[1], STDERR_FILENO);
    // Nothing else of this program reaches it, whatever was opened without close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The reader starts with no signal blocked and the default actions, whatever this thread has,
    // in a session of its own: no controlling terminal to type into.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // An ignored signal stays ignored across exec, so the SIG_IGN set above would otherwise reach
    // the reader. The set is reused: the empty mask has already been copied into the attributes.
    sigaddset(&signals, SIGPIPE);
    sigaddset(&signals, SIGXCPU);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    const QByteArray program = QFile::encodeName(m_program);
    const QByteArray memory = QByteArray::number(m_memoryLimitMiB);
    // Without the background option the list simply ends one place earlier, at the first nullptr.
    const char *arguments[] = { program.constData(), "--memory-limit-mib", memory.constData(),
                                m_background ? "--background" : nullptr, nullptr };
    std::vector<QByteArray> variables = readerEnvironment();
    // These pointers lead into `variables`, which must stay alive and unchanged until posix_spawn
    // has returned.
    std::vector<char *> environment;
    for (QByteArray &variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number itself and does not report it through errno.
    const int error = posix_spawn(&pid, program.constData(), &actions, &attributes,
                                  const_cast<char *const *>(arguments), environment.data());
    // The reader's ends are closed here whether or not it started: while this process held the
    // write end of the answers, the reader's death would never show as end of file.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(requests[0]);
    ::close(answers[1]);
    ::close(log[1]);
    if (error != 0) {
        ::close(requests[1]);
        ::close(answers[0]);
        ::close(log[0]);
        throw runtimeError(u"読み取りプログラム（%1）を起動できません（%2）"_s.arg(m_program,
                                                                                QString::fromLocal8Bit(std::strerror(error))));
    }
    m_pid = pid;
    m_requests = requests[1];
    m_answers = answers[0];
    m_log = log[0];
    qCDebug(lcService) << "ReaderProcess: started" << m_pid;
}

void ReaderProcess::takeLog()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_log, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        // Bytes past the limit are still read, so the reader cannot block on a full pipe, but they
        // are dropped. With 100 bytes of room, a read of 300 keeps 100 and warns; m_logTaken is
        // then above the limit, so later reads do not warn again.
        const qsizetype room = std::max<qsizetype>(0, logLimit - m_logTaken);
        if (m_logTaken <= logLimit && qsizetype(n) > room)
            qCWarning(lcService) << "hozonix-reader: its log passed" << logLimit << "bytes; the rest is left out";
        m_logTaken += n;
        m_logLine.append(buffer, std::min<qsizetype>(n, room));
        // Only whole lines are logged: from "ab\ncd" it logs "ab" and keeps "cd" until its newline
        // or flushLog() comes.
        for (qsizetype newline; (newline = m_logLine.indexOf('\n')) >= 0; m_logLine.remove(0, newline + 1))
            logLine(m_logLine.left(newline));
    }
}

void ReaderProcess::flushLog()
{
    if (m_log >= 0)
        takeLog();
    if (!m_logLine.isEmpty())
        logLine(m_logLine);
    m_logLine.clear();
    // Starts the count afresh, so the limit holds from one flush to the next and not for the
    // reader's whole life.
    m_logTaken = 0;
}

// Returns a message saying how the reader ended, or an empty text when none was running. With
// `kill` false it waits for the reader to exit by itself, which keeps the true signal or exit code
// for the message.
QString ReaderProcess::end(bool kill)
{
    closeFile(m_requests);
    closeFile(m_answers);
    if (m_pid <= 0) {
        closeFile(m_log);
        return {};
    }
    if (kill)
        ::kill(m_pid, SIGKILL);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the id may be given to another process, so it must not be signalled again. It
    // also makes the next exchange() start a new reader.
    m_pid = -1;
    // Comes after the wait, so that the reader's last words are already in the pipe.
    flushLog();
    closeFile(m_log);
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return u"読み取りプログラムが異常終了しました（シグナル %1 %2）"_s.arg(signal).arg(QString::fromLatin1(sigabbrev_np(signal)));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return u"読み取りプログラムが異常終了しました（終了コード %1）"_s.arg(WEXITSTATUS(status));
    return u"読み取りプログラムが応答せずに終了しました"_s;
}

ReaderProcess::Exchange ReaderProcess::exchange(const QJsonObject &request, int document, QDeadlineTimer deadline,
                                                const Handler &handler, const std::function<bool()> &stopped)
{
    if (m_pid <= 0)
        start();
    // Whatever an exchange ends with, what the reader logged meanwhile is in the program's log.
    struct LogFlush
    {
        ReaderProcess &process;
        ~LogFlush() { process.flushLog(); }
    } logFlush { *this };
    if (!reader_protocol::sendWithFile(m_requests, request, document))
        return { Ending::crashed, end(true) };
    reader_protocol::FrameReader frames(reader_protocol::maxAnswerBytes);
    char buffer[64 * 1024];
    for (;;) {
        bool broken = false;
        // Empties the buffer before looking at the stop flag and the deadline, so an answer that
        // has already arrived in full still counts.
        while (const std::optional<QJsonObject> answer = frames.next(broken)) {
            switch (handler(*answer, deadline)) {
            case Answer::more:
                break;
            case Answer::last:
                // A reader that has spent its share of CPU time ends after its answer.
                if (answer->value(u"retiring"_s).toBool())
                    end(false);
                return { Ending::answered, {} };
            case Answer::unexpected:
                // The break below leaves only the switch; the flag carries the failure out of the
                // loop.
                broken = true;
                break;
            }
            if (broken)
                break;
        }
        if (broken) {
            end(true);
            return { Ending::broken, u"読み取りプログラムの応答が正しくありません"_s };
        }
        if (stopped()) {
            end(true);
            return { Ending::stopped, {} };
        }
        if (deadline.hasExpired()) {
            end(true);
            return { Ending::timedOut, u"制限時間を超えたため読み取りを打ち切りました"_s };
        }
        pollfd ready[] { { m_answers, POLLIN, 0 }, { m_log, POLLIN, 0 } };
        // With 300 ms left it waits 50, with 20 ms left it waits 20, so neither a stop nor the
        // deadline is noticed much late.
        const int wait = int(std::min<qint64>(stopCheckMs, std::max<qint64>(deadline.remainingTime(), 0)));
        // The log comes last in the array, so a count of 1 leaves it out once closed; its revents
        // then stay 0.
        const int count = ::poll(ready, m_log >= 0 ? 2 : 1, wait);
        if (count < 0 && errno != EINTR)
            return { Ending::crashed, end(true) };
        if (count <= 0)
            continue;
        if (ready[1].revents & POLLIN)
            takeLog();
        // Closed only when nothing is left to read. A pipe that has hung up would otherwise wake
        // every poll at once and keep this loop spinning.
        if (ready[1].revents & (POLLHUP | POLLERR) && !(ready[1].revents & POLLIN))
            closeFile(m_log);
        if (!(ready[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t n = ::read(m_answers, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file before the last answer means the reader is gone or going; it is not killed,
        // so the message names its own cause of death.
        if (n <= 0)
            return { Ending::crashed, end(false) };
        frames.append(buffer, n);
    }
}

} // namespace hozonix
