/*
 * Runs the reader as a child process and talks to it in JSON frames over two pipes. An exchange
 * starts the reader if none is running, sends one request, then alternates between handing
 * complete frames to the handler and waiting briefly for more bytes. The process id and both pipe
 * ends are set together by a successful start and cleared together by end(), which also reaps the
 * child. An exchange that fails ends the reader, so the next one starts from a fresh process.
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
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// How often a waiting exchange looks at the stop flag.
constexpr int stopCheckMs = 50;

// Setting the descriptor to -1 makes a second call harmless; otherwise it could close a file that
// has since been given the same number.
void closeFile(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The program's environment, with the OCR engine kept to one core (read by the OpenMP runtime
// when the reader starts).
std::vector<QByteArray> readerEnvironment()
{
    // The strings are copies owned by the result. start() passes pointers into them, so it keeps
    // the vector alive until the spawn has returned.
    std::vector<QByteArray> variables;
    bool threadLimit = false;
    for (char **variable = environ; *variable; ++variable) {
        variables.emplace_back(*variable);
        threadLimit = threadLimit || variables.back().startsWith("OMP_THREAD_LIMIT=");
    }
    // A limit the user has already set is kept.
    if (!threadLimit)
        variables.emplace_back("OMP_THREAD_LIMIT=1");
    return variables;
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
    if (m_pid > 0)
        end(true);
}

void ReaderProcess::start()
{
    // A reader that died leaves its pipe closed; writing to it must fail, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // O_CLOEXEC keeps the program's own pipe ends out of the reader, while the dup2 copies on its
    // standard input and output stay open. A reader holding the writing end of its own input would
    // never see that input end.
    int requests[2];
    int answers[2];
    if (pipe2(requests, O_CLOEXEC) != 0)
        throw runtimeError(u"読み取りプログラムを起動できません（pipe: %1）"_s.arg(QString::fromLocal8Bit(std::strerror(errno))));
    if (pipe2(answers, O_CLOEXEC) != 0) {
        // Saved first, because close() may overwrite errno.
        const int error = errno;
        ::close(requests[0]);
        ::close(requests[1]);
        throw runtimeError(u"読み取りプログラムを起動できません（pipe: %1）"_s.arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, requests[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, answers[1], STDOUT_FILENO);
    // The reader starts with no signal blocked and the default actions, whatever this thread has.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // The empty mask has already been copied into the attributes, so the same set can now name the
    // signals to reset. An ignored SIGPIPE would otherwise stay ignored in the reader.
    sigaddset(&signals, SIGPIPE);
    sigaddset(&signals, SIGXCPU);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const QByteArray program = QFile::encodeName(m_program);
    const QByteArray memory = QByteArray::number(m_memoryLimitMiB);
    // Without background work the first nullptr already ends the argument list.
    const char *arguments[] = { program.constData(), "--memory-limit-mib", memory.constData(),
                                m_background ? "--background" : nullptr, nullptr };
    std::vector<QByteArray> variables = readerEnvironment();
    std::vector<char *> environment;
    for (QByteArray &variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.constData(), &actions, &attributes,
                                  const_cast<char *const *>(arguments), environment.data());
    // From here the parent lets go of what was meant for the child. Its copy of answers[1] has to
    // go too: read() reports the end of the answers only once every writing end is closed.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(requests[0]);
    ::close(answers[1]);
    // posix_spawn() returns the error number itself instead of setting errno.
    if (error != 0) {
        ::close(requests[1]);
        ::close(answers[0]);
        throw runtimeError(u"読み取りプログラム（%1）を起動できません（%2）"_s.arg(m_program,
                                                                                QString::fromLocal8Bit(std::strerror(error))));
    }
    m_pid = pid;
    m_requests = requests[1];
    m_answers = answers[0];
    qCDebug(lcService) << "ReaderProcess: started" << m_pid;
}

// With kill false this blocks until the reader exits by itself. SIGKILL does not change the status
// of a reader that has already died, so the text still gives the original cause.
QString ReaderProcess::end(bool kill)
{
    closeFile(m_requests);
    closeFile(m_answers);
    if (m_pid <= 0)
        return {};
    if (kill)
        ::kill(m_pid, SIGKILL);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the number may be given to another process and must not be signalled again.
    m_pid = -1;
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return u"読み取りプログラムが異常終了しました（シグナル %1 %2）"_s.arg(signal).arg(QString::fromLatin1(sigabbrev_np(signal)));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return u"読み取りプログラムが異常終了しました（終了コード %1）"_s.arg(WEXITSTATUS(status));
    return u"読み取りプログラムが応答せずに終了しました"_s;
}

// The deadline is a copy: the handler can move it for this exchange without touching the caller's.
ReaderProcess::Exchange ReaderProcess::exchange(const QJsonObject &request, QDeadlineTimer deadline,
                                                const Handler &handler, const std::atomic_bool &stop)
{
    if (m_pid <= 0)
        start();
    if (!reader_protocol::send(m_requests, request))
        return { Ending::crashed, end(true) };
    reader_protocol::FrameReader frames;
    char buffer[64 * 1024];
    for (;;) {
        bool broken = false;
        // Frames already received are handled before the stop flag and the deadline are looked at,
        // so a last answer that is in the buffer still counts.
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
        if (stop) {
            end(true);
            return { Ending::stopped, {} };
        }
        if (deadline.hasExpired()) {
            end(true);
            return { Ending::timedOut, u"制限時間を超えたため読み取りを打ち切りました"_s };
        }
        pollfd answers { m_answers, POLLIN, 0 };
        // With 5000 ms left this waits 50 ms, with 20 ms left it waits 20. The lower bound matters
        // because poll() takes a negative timeout as no limit.
        const int wait = int(std::min<qint64>(stopCheckMs, std::max<qint64>(deadline.remainingTime(), 0)));
        const int ready = ::poll(&answers, 1, wait);
        if (ready < 0 && errno != EINTR)
            return { Ending::crashed, end(true) };
        // A timeout or an interrupted wait goes round again to check the stop flag and the
        // deadline.
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(m_answers, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes means the reader has closed its output, so it is left to exit and its own
        // status is reported.
        if (n <= 0)
            return { Ending::crashed, end(false) };
        frames.append(buffer, n);
    }
}

} // namespace hozonix
