// hozonix-reader: opens the documents that Hozonix keeps, in a process of its own with narrow
// limits, so that no file can freeze or end the program. It reads requests on its standard input
// and answers on its standard output (see protocol/reader_protocol.h), one file at a time, until
// its input ends.

#include "document_text_reader.h"
#include "protocol/reader_protocol.h"
#include "sandbox.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#ifdef HOZONIX_READER_TEST_HOOKS
#include <QFile>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#endif

using namespace hozonix;
using namespace Qt::StringLiterals;

namespace {

// The CPU time of the reader's whole life; it retires after answering once half of it is spent,
// and the program starts a new one for the next file.
constexpr qint64 lifetimeCpuSeconds = 3600;
constexpr qint64 defaultMemoryLimitMiB = 2048;

// Sends an answer to the program; a reader whose program is gone ends.
void answerWith(const QJsonObject &message)
{
    if (!reader_protocol::send(STDOUT_FILENO, message))
        std::_Exit(1);
}

#ifdef HOZONIX_READER_TEST_HOOKS
// The test build misbehaves on request, as a hostile file might make it: on a marker such as
// "reader-crash" in the file (test files are small). True when it answered in the reader's place.
bool misbehave(const QString &path, const QJsonObject &message)
{
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(1 << 20) : QByteArray();
    const auto asked = [&](const char *marker) { return head.contains(marker); };
    if (asked("reader-crash"))
        std::abort();
    if (asked("reader-escape") && message.contains(u"done"_s)) {
        // What the sandbox lets through: each attempt's error number, 0 where it went through.
        const int opened = ::open(qPrintable(path + u".written"_s), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int openError = opened < 0 ? errno : 0;
        const int socketError = ::socket(AF_INET, SOCK_STREAM, 0) < 0 ? errno : 0;
        const char *arguments[] = { "/bin/true", nullptr };
        ::execv("/bin/true", const_cast<char *const *>(arguments));
        const int execError = errno;
        answerWith({ { u"done"_s, u"unreadable"_s },
            { u"failure"_s, u"open=%1 socket=%2 exec=%3"_s.arg(openError).arg(socketError).arg(execError) } });
        return true;
    }
    if (asked("reader-garbage")) {
        const QByteArray garbage = QByteArrayLiteral("\x7f\xff\xff\xffnot a frame");
        if (::write(STDOUT_FILENO, garbage.constData(), size_t(garbage.size())) < 0)
            std::_Exit(1);
        std::_Exit(0);
    }
    if ((asked("reader-hang-load") && message.contains(u"pages"_s))
        || (asked("reader-hang-page2") && message.value(u"page"_s).toInt(-1) == 1)) {
        for (;;)
            pause();
    }
    return false;
}
#endif

bool retiring()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec > lifetimeCpuSeconds / 2;
}

// Answers one request; false when the reader should end after it.
bool answer(const QJsonObject &message)
{
    const ReaderRequest request = ReaderRequest::fromMessage(message);
    reader_sandbox::allowCpuSeconds(qint64(request.pageLimit + 2) * (request.pageTimeMs / 1000 + 1));
    bool retire = false;
    DocumentTextReader reader(request, [&](QJsonObject answer) {
#ifdef HOZONIX_READER_TEST_HOOKS
        if (misbehave(request.path, answer))
            return;
#endif
        if (answer.contains(u"done"_s) && retiring()) {
            answer.insert(u"retiring"_s, true);
            retire = true;
        }
        answerWith(answer);
    });
    const QString op = message.value(u"op"_s).toString();
    if (op == u"read"_s)
        reader.read();
    else if (op == u"check"_s)
        reader.check();
    else
        return false;
    return !retire;
}

qint64 memoryLimitMiB(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(u"--memory-limit-mib"_s);
    bool ok = false;
    const qint64 value = at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toLongLong(&ok) : 0;
    return ok && value > 0 ? value : defaultMemoryLimitMiB;
}

} // namespace

int main(int argc, char *argv[])
{
    reader_sandbox::closeInheritedFiles();
    // For the picture formats' plug-ins.
    QCoreApplication application(argc, argv);
    // Background reading gives way to everything else on the machine.
    if (application.arguments().contains(u"--background"_s))
        setpriority(PRIO_PROCESS, 0, 15);
    if (const QString failure = reader_sandbox::apply(memoryLimitMiB(application.arguments()), lifetimeCpuSeconds);
        !failure.isEmpty()) {
        std::fprintf(stderr, "hozonix-reader: the sandbox cannot be set up (%s); no file is opened\n", qPrintable(failure));
        return 3;
    }
    reader_protocol::FrameReader frames;
    char buffer[64 * 1024];
    for (;;) {
        bool broken = false;
        while (const std::optional<QJsonObject> request = frames.next(broken)) {
            if (!answer(*request))
                return 0;
        }
        if (broken)
            return 2;
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        frames.append(buffer, n);
    }
}
