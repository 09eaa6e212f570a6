#include "network/network_functions.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace {

// Why this side ended an exchange before its answer was complete.
enum class Cut { no, timedOut, tooLarge };

hozonix::HttpAnswer answerOf(QNetworkReply &reply, Cut cut)
{
    using Outcome = hozonix::HttpAnswer::Outcome;
    if (cut == Cut::timedOut)
        return {Outcome::TimedOut, reply.errorString(), {}};
    if (cut == Cut::tooLarge)
        return {Outcome::TooLarge, {}, {}};
    switch (reply.error()) {
    case QNetworkReply::NoError:
        return {Outcome::Answered, {}, reply.readAll()};
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return {Outcome::TimedOut, reply.errorString(), {}};
    default:
        return {Outcome::Failed, reply.errorString(), {}};
    }
}

QFuture<hozonix::HttpAnswer> post(const hozonix::HttpPost &post)
{
    auto promise = std::make_shared<QPromise<hozonix::HttpAnswer>>();
    promise->start();
    // The manager owns the reply and goes with it once the answer is handed over.
    auto *network = new QNetworkAccessManager;
    QNetworkRequest request(post.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(post.contentType));
    request.setRawHeader("Accept", post.accept);
    request.setTransferTimeout(post.timeLimitMilliseconds);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = network->post(request, post.body);
    auto cut = std::make_shared<Cut>(Cut::no);
    const auto end = [reply, cut](Cut why) {
        if (*cut == Cut::no && !reply->isFinished()) {
            *cut = why;
            reply->abort();
        }
    };
    // One deadline for the whole exchange: the transfer timeout above counts only silence, and an
    // authority that sends a byte now and then would keep it open for good.
    auto *deadline = new QTimer(network);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, network, [end] { end(Cut::timedOut); });
    deadline->start(post.timeLimitMilliseconds);
    // The answer is measured as it comes, by what it announces and by what has arrived.
    const qint64 limit = post.answerLimit;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, network, [reply, end, limit] {
        if (limit > 0 && reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > limit)
            end(Cut::tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, network, [reply, end, limit] {
        if (limit > 0 && reply->bytesAvailable() > limit)
            end(Cut::tooLarge);
    });
    const auto finish = [promise, network, reply, cut, limit] {
        if (*cut == Cut::no && limit > 0 && reply->bytesAvailable() > limit)
            *cut = Cut::tooLarge;
        promise->addResult(answerOf(*reply, *cut));
        promise->finish();
        network->deleteLater();
    };
    if (reply->isFinished())
        finish();
    else
        QObject::connect(reply, &QNetworkReply::finished, network, finish);
    return promise->future();
}

const hozonix::NetworkFunctions functions {post};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up as the string in
// networkFunctionsSymbol. The table is static: the caller must not delete it or use it after the
// module is unloaded.
extern "C" Q_DECL_EXPORT const hozonix::NetworkFunctions *hozonixNetworkFunctions()
{
    return &functions;
}
