#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QString>

#include <functional>

#include <sys/types.h>

namespace hozonix {

// One hozonix-reader process that opens outside files for the program, started when first asked
// and again after it ended, so that one reader serves many files in a row. It starts bare: in a
// session of its own with no terminal, with a minimal environment, its standard input a Unix
// socket on which each request comes with its document as an open descriptor, its output a pipe,
// its standard error a pipe read into this program's log (a bounded amount per exchange). The
// program never waits on it past a deadline: a reader that has not finished by then is killed
// (SIGKILL), and so is one that answers with anything but frames. Used by one thread at a time.
class ReaderProcess
{
public:
    // How an exchange ended. Anything but `answered` leaves no reader running.
    enum class Ending { answered, timedOut, crashed, broken, stopped };
    struct Exchange
    {
        Ending ending = Ending::answered;
        QString detail; // what happened to the reader, in the user's words
    };
    // What an answer means to the asker: more are to come, it was the last, or it makes no sense.
    enum class Answer { more, last, unexpected };
    // Takes each answer as it arrives; may move the deadline (within the asker's own limits).
    using Handler = std::function<Answer(const QJsonObject &answer, QDeadlineTimer &deadline)>;

    // A reader for `background` work runs at a low CPU priority, so that the window and the
    // readings the user waits for go first.
    ReaderProcess(QString program, qint64 memoryLimitMiB, bool background);
    ~ReaderProcess();
    ReaderProcess(const ReaderProcess &) = delete;
    ReaderProcess &operator=(const ReaderProcess &) = delete;

    // Sends the request with `document` (an open descriptor, which stays the caller's) and hands
    // the answers to `handler` until the last one, the deadline, or `stopped` says so. Raises with
    // the reason when the reader cannot be started.
    Exchange exchange(const QJsonObject &request, int document, QDeadlineTimer deadline, const Handler &handler,
                      const std::function<bool()> &stopped);

    // What the reader may write to its log in one exchange; past it the rest is dropped, saying so.
    static constexpr qsizetype logLimit = 64 * 1024;

private:
    void start();
    // Ends the reader (killed unless it is ending by itself) and says how it ended.
    QString end(bool kill);
    // Takes what the reader wrote to its standard error into the log, within the limit.
    void takeLog();
    void flushLog();

    QString m_program;
    qint64 m_memoryLimitMiB;
    bool m_background;
    pid_t m_pid = -1;
    int m_requests = -1; // the reader's standard input (a Unix socket)
    int m_answers = -1;  // its standard output
    int m_log = -1;      // its standard error
    QByteArray m_logLine;
    qsizetype m_logTaken = 0;
};

} // namespace hozonix
