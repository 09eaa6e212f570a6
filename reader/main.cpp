// hozonix-reader: opens the documents that Hozonix keeps, in a process of its own with narrow
// limits, so that no file can freeze or end the program, and a file that takes it over can do
// nothing but answer wrongly for itself. It reads requests on its standard input, each with the
// document attached as an open descriptor, and answers on its standard output (see
// protocol/reader_protocol.h), one file at a time, until its input ends.

#include "document_text_reader.h"
#include "protocol/reader_protocol.h"
#include "sandbox.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <sys/resource.h>
#include <unistd.h>

#ifdef HOZONIX_READER_TEST_HOOKS
#include "escape_probe.h"

#include <csignal>
#include <cstdlib>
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
bool misbehave(int document, const QJsonObject &message)
{
    QByteArray head(1 << 20, Qt::Uninitialized);
    const ssize_t got = ::pread(document, head.data(), size_t(head.size()), 0);
    head.truncate(got > 0 ? got : 0);
    const auto asked = [&](const char *marker) { return head.contains(marker); };
    if (asked("reader-crash"))
        std::abort();
    if (asked("reader-escape") && message.contains(u"done"_s)) {
        answerWith({ { u"done"_s, u"unreadable"_s }, { u"failure"_s, escape_probe::attempts() } });
        return true;
    }
    if (asked("reader-garbage")) {
        const QByteArray garbage = QByteArrayLiteral("\x7f\xff\xff\xffnot a frame");
        if (::write(STDOUT_FILENO, garbage.constData(), size_t(garbage.size())) < 0)
            std::_Exit(1);
        std::_Exit(0);
    }
    // Lies a taken-over reader could tell, from its first answer on.
    if (message.contains(u"pages"_s)) {
        if (asked("reader-chatty")) {
            const QByteArray line = QByteArray(1023, 'x') + '\n';
            for (int i = 0; i < 1024; ++i) {
                if (::write(STDERR_FILENO, line.constData(), size_t(line.size())) < 0)
                    break;
            }
        }
        if (asked("reader-claims-pages")) {
            answerWith({ { u"pages"_s, 1'000'000'000 } });
            return true;
        }
        if (asked("reader-pages-past")) {
            answerWith({ { u"pages"_s, 1 } });
            answerWith({ { u"page"_s, 0 }, { u"text"_s, u"one"_s } });
            answerWith({ { u"page"_s, 1 }, { u"text"_s, u"two"_s } });
            return true;
        }
        if (asked("reader-huge-page")) {
            answerWith({ { u"pages"_s, 1 } });
            answerWith({ { u"page"_s, 0 }, { u"text"_s, QString(9 * 1024 * 1024, u'x') } });
            return true;
        }
        if (asked("reader-endless")) {
            answerWith({ { u"pages"_s, 5 } });
            const QString page(1024 * 1024, u'x');
            for (int index = 0;; ++index)
                answerWith({ { u"page"_s, index }, { u"text"_s, page } });
        }
        if (asked("reader-frame-never-ends")) {
            const char header[] = { 0, 0x40, 0, 0, '{' };
            if (::write(STDOUT_FILENO, header, sizeof header) < 0)
                std::_Exit(1);
            for (;;)
                ::sleep(1000);
        }
    }
    if ((asked("reader-hang-load") && message.contains(u"pages"_s))
        || (asked("reader-hang-page2") && message.value(u"page"_s).toInt(-1) == 1)) {
        for (;;)
            ::sleep(1000);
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

// Answers one request about `document` (which it takes); false when the reader should end after it.
bool answer(const QJsonObject &message, int document)
{
    const ReaderRequest request = ReaderRequest::fromMessage(message);
    reader_sandbox::allowCpuSeconds(qint64(request.pageLimit + 2) * (request.pageTimeMs / 1000 + 1));
    bool retire = false;
    DocumentTextReader reader(request, document, [&](QJsonObject answer) {
#ifdef HOZONIX_READER_TEST_HOOKS
        if (misbehave(document, answer))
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
    else if (op == u"mail"_s)
        reader.mail(message.value(u"withFiles"_s).toBool());
    else if (op == u"invoice"_s)
        reader.invoice();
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

// What it may read besides the documents it is handed: its libraries, Qt's plug-ins and the OCR
// data (all beneath /usr, or beside the program), the dynamic linker's cache for the plug-ins it
// loads, the fonts' configuration, and the CPU count that the OCR engine asks for.
QStringList readableFolders()
{
    QStringList folders { u"/usr"_s, u"/etc/ld.so.cache"_s, u"/etc/fonts"_s, u"/sys/devices/system/cpu"_s,
        QCoreApplication::applicationDirPath() };
    if (const QString data = qEnvironmentVariable("TESSDATA_PREFIX"); !data.isEmpty())
        folders.append(QDir::cleanPath(data));
    return folders;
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
#ifndef HOZONIX_READER_UNCONFINED // (a build for the bench alone, to measure what confinement costs)
    const reader_sandbox::Confinement confinement
        = reader_sandbox::apply(memoryLimitMiB(application.arguments()), lifetimeCpuSeconds, readableFolders());
    if (!confinement.failure.isEmpty()) {
        std::fprintf(stderr, "hozonix-reader: the sandbox cannot be set up (%s); no file is opened\n",
            qPrintable(confinement.failure));
        return 3;
    }
    if (!confinement.note.isEmpty())
        std::fprintf(stderr, "hozonix-reader: %s\n", qPrintable(confinement.note));
#endif
    reader_protocol::FrameReader frames(reader_protocol::maxRequestBytes);
    std::deque<int> documents;
    for (;;) {
        bool broken = false;
        while (const std::optional<QJsonObject> request = frames.next(broken)) {
            // Every request comes with its document.
            if (documents.empty())
                return 2;
            const int document = documents.front();
            documents.pop_front();
            if (!answer(*request, document))
                return 0;
        }
        if (broken)
            return 2;
        if (reader_protocol::receive(STDIN_FILENO, frames, documents) <= 0)
            return 0;
    }
}
