#include "document_reader.h"

#include "infrastructure/reading/reader_process.h"
#include "e_invoice.h"
#include "mail_answers.h"
#include "reader_answers.h"
#include "protocol/reader_protocol.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"
#include "utilities/unique_descriptor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Guards chosenProgram, which setProgram() may change while reading threads look it up.
QMutex programMutex;
QString chosenProgram;

QString readerProgram()
{
    const QMutexLocker lock(&programMutex);
    return chosenProgram.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(u"hozonix-reader"_s)
                                   : chosenProgram;
}

// This thread's reader, made anew when the program or its memory limit changed.
ReaderProcess &threadReader(const ReadingLimits &limits)
{
    // The process together with the values it was started with, so that a change in them can be
    // noticed.
    struct Kept
    {
        QString program;
        qint64 memoryLimitMiB = 0;
        std::unique_ptr<ReaderProcess> process;
    };
    thread_local Kept kept;
    const QString program = readerProgram();
    // Only these two values call for a new process. The page and pixel limits go out with each
    // request, so changing them does not.
    if (!kept.process || kept.program != program || kept.memoryLimitMiB != limits.memoryLimitMiB) {
        // The reading runner's background thread runs at the lowest priority; its reader too.
        const bool background = QThread::currentThread()->priority() == QThread::LowestPriority;
        kept.process = std::make_unique<ReaderProcess>(program, limits.memoryLimitMiB, background);
        kept.program = program;
        kept.memoryLimitMiB = limits.memoryLimitMiB;
    }
    return *kept.process;
}

// The reader gives up a page itself at the page time limit (rendering and OCR together); this is
// what its answer may take beyond that to arrive.
constexpr qint64 pageGraceMs = 2000;

// The reader's time for the whole of a file, from the program's own limits alone: the start, then
// each page up to the page limit and the loading.
qint64 documentMs(const ReadingLimits &limits)
{
    return qint64(limits.startTimeLimitMs) + qint64(limits.pageTimeLimitMs) * (qint64(limits.pageLimit) + 1);
}

// Each answer must come within this of the one before (the first within the start as well): a
// page that runs out of time ends the document's reading.
qint64 answerMs(const ReadingLimits &limits)
{
    return qint64(limits.pageTimeLimitMs) + pageGraceMs;
}

// A file opened for the reader to read: it is handed the descriptor, never the path.
int openForReader(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

} // namespace

DocumentReader::DocumentReader(const ReadingLimits &limits, std::function<bool()> stopped)
    : m_limits(limits)
    , m_stopped(std::move(stopped))
{
}

DocumentReader::DocumentReader(const ReadingLimits &limits, const std::atomic_bool &stop)
    : DocumentReader(limits, [&stop] { return stop.load(); })
{
}

DocumentReader::DocumentReader(const ReadingLimits &limits, const ReadingTurn &turn)
    : DocumentReader(limits, [turn] { return turn.over(); })
{
}

void DocumentReader::setProgram(const QString &program)
{
    const QMutexLocker lock(&programMutex);
    chosenProgram = program;
}

ReadDocument DocumentReader::read(const QString &path) const
{
    return exchange("read", path);
}

std::optional<QString> DocumentReader::check(const QString &path) const
{
    // A stopped check returns an empty reason rather than nothing, so callers must test the
    // optional, not the text.
    const ReadDocument opened = exchange("check", path);
    if (opened.result == ReadDocument::Result::read)
        return std::nullopt;
    return opened.failure;
}

ReaderProcess::Exchange DocumentReader::ask(const char *op, const QString &path, const QJsonObject &extra,
                                            const std::function<ReaderProcess::Answer(const QJsonObject &)> &take,
                                            std::optional<ReadDocument> &refused) const
{
    // A reading that gave way before its turn came is not started at all.
    if (m_stopped()) {
        refused = ReadDocument { ReadDocument::Result::stopped, {}, {} };
        return { ReaderProcess::Ending::stopped, {} };
    }
    const UniqueDescriptor document(openForReader(path));
    if (document.get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            refused = ReadDocument::unreadable(qstrcmp(op, "read") != 0 ? u"ファイルが見つかりません"_s : u"ファイルがありません"_s);
        else
            refused = ReadDocument::unreadable(u"ファイルを開けません（%1）"_s.arg(QString::fromLocal8Bit(std::strerror(error))));
        return { ReaderProcess::Ending::stopped, {} };
    }
    QJsonObject request { { u"op"_s, QString::fromLatin1(op) }, { u"name"_s, QFileInfo(path).fileName() },
        { u"pageTimeMs"_s, m_limits.pageTimeLimitMs }, { u"pageLimit"_s, m_limits.pageLimit },
        { u"pixelLimit"_s, double(m_limits.pixelLimit) } };
    for (auto value = extra.begin(); value != extra.end(); ++value)
        request.insert(value.key(), value.value());
    // Nothing the reader says moves the deadline past what the program's own limits give the
    // whole document.
    const QDeadlineTimer whole(documentMs(m_limits));
    const auto nextAnswerBy = [&] {
        return QDeadlineTimer(std::min(whole.remainingTime(), answerMs(m_limits)));
    };
    const auto handler = [&](const QJsonObject &answer, QDeadlineTimer &deadline) {
        deadline = nextAnswerBy();
        return take(answer);
    };
    return threadReader(m_limits).exchange(request, document.get(),
                                           QDeadlineTimer(qint64(m_limits.startTimeLimitMs) + answerMs(m_limits)),
                                           handler, m_stopped);
}

ReadDocument DocumentReader::exchange(const char *op, const QString &path) const
{
    QElapsedTimer started;
    started.start();
    // The reader's answers, checked as they come: nothing it says is taken on trust.
    ReaderAnswers answers(m_limits.pageLimit, qstrcmp(op, "read") == 0);
    std::optional<ReadDocument> refused;
    const ReaderProcess::Exchange exchanged =
        ask(op, path, {}, [&](const QJsonObject &answer) { return answers.take(answer); }, refused);
    if (refused)
        return *refused;
    ReadDocument outcome = answers.outcome();
    if (answers.cut())
        qCWarning(lcService).noquote() << u"DocumentReader: the text was cut at %1 characters: "_s.arg(ReaderAnswers::maxTextCharacters)
                % path;
    switch (exchanged.ending) {
    case ReaderProcess::Ending::answered:
        break;
    case ReaderProcess::Ending::stopped:
        return { ReadDocument::Result::stopped, {}, {} };
    case ReaderProcess::Ending::broken:
        // A reader that breaks the protocol is not believed about this file again.
        outcome.result = ReadDocument::Result::unreadable;
        outcome.failure = outcome.failure.isEmpty() ? exchanged.detail : outcome.failure;
        qCWarning(lcService).noquote() << u"DocumentReader: "_s % outcome.failure % u": "_s % path;
        break;
    case ReaderProcess::Ending::timedOut:
    case ReaderProcess::Ending::crashed:
        outcome.result = ReadDocument::Result::interrupted;
        outcome.failure = answers.pages() > 0 ? u"%1（%2ページ目）"_s.arg(exchanged.detail).arg(answers.pagesRead() + 1)
                                              : exchanged.detail;
        qCWarning(lcService).noquote() << u"DocumentReader: "_s % outcome.failure % u": "_s % path;
        break;
    }
    qCDebug(lcService) << "DocumentReader:" << op << "in" << started.elapsed() << "ms";
    return outcome;
}

namespace {

// What a mail's or an e-invoice's exchange gave: `answered` when the reader answered to the end;
// otherwise why not, as the result and failure of a `Read` with nothing else in it.
template<typename Read>
Read endingOf(const ReaderProcess::Exchange &exchanged, const std::optional<ReadDocument> &refused, Read answered,
              const QString &path)
{
    Read ended {};
    if (refused) {
        ended.result = refused->result;
        ended.failure = refused->failure;
        return ended;
    }
    switch (exchanged.ending) {
    case ReaderProcess::Ending::answered:
        return answered;
    case ReaderProcess::Ending::stopped:
        ended.result = ReadDocument::Result::stopped;
        return ended;
    case ReaderProcess::Ending::broken:
        ended.result = ReadDocument::Result::unreadable;
        break;
    case ReaderProcess::Ending::timedOut:
    case ReaderProcess::Ending::crashed:
        ended.result = ReadDocument::Result::interrupted;
        break;
    }
    ended.failure = exchanged.detail;
    qCWarning(lcService).noquote() << u"DocumentReader: "_s % exchanged.detail % u": "_s % path;
    return ended;
}

} // namespace

SavedMail DocumentReader::mail(const QString &path, bool withFiles) const
{
    MailAnswers answers(QFileInfo(path).size(), withFiles);
    std::optional<ReadDocument> refused;
    const ReaderProcess::Exchange exchanged = ask("mail", path, { { u"withFiles"_s, withFiles } },
                                                  [&](const QJsonObject &answer) { return answers.take(answer); }, refused);
    return endingOf(exchanged, refused, answers.outcome(), path);
}

EInvoice DocumentReader::invoice(const QString &path) const
{
    std::optional<EInvoice> taken;
    QString failure;
    bool answered = false;
    const auto take = [&](const QJsonObject &answer) {
        if (answer.contains(u"invoice"_s) && !taken && !answered) {
            taken = e_invoice_answers::fromJson(answer.value(u"invoice"_s).toObject());
            return taken ? ReaderProcess::Answer::more : ReaderProcess::Answer::unexpected;
        }
        const QString done = answer.value(u"done"_s).toString();
        failure = answer.value(u"failure"_s).toString().left(e_invoice_answers::maxText);
        answered = true;
        if (done == QLatin1StringView(reader_protocol::outcome::read) && taken)
            return ReaderProcess::Answer::last;
        if (done == QLatin1StringView(reader_protocol::outcome::unreadable) && !failure.isEmpty() && !taken) {
            taken = EInvoice {.result = ReadDocument::Result::unreadable, .failure = failure};
            return ReaderProcess::Answer::last;
        }
        if (done == QLatin1StringView(reader_protocol::outcome::unavailable))
            throw runtimeError(failure.isEmpty() ? u"読み取りプログラムが電子インボイスを読めません"_s : failure);
        return ReaderProcess::Answer::unexpected;
    };
    std::optional<ReadDocument> refused;
    const ReaderProcess::Exchange exchanged = ask("invoice", path, {}, take, refused);
    return endingOf(exchanged, refused, taken.value_or(EInvoice {}), path);
}

} // namespace hozonix
