/*
 * Carries out one HTTP POST with Qt Network and delivers its outcome through a future. Each post
 * gets its own access manager, which lives until the answer has been stored. The calling thread
 * needs a running event loop for the reply to arrive.
 */
#include "network/network_functions.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

#include <memory>

namespace {

hozonix::HttpAnswer answerOf(QNetworkReply &reply)
{
    using Outcome = hozonix::HttpAnswer::Outcome;
    switch (reply.error()) {
    case QNetworkReply::NoError:
        return {Outcome::Answered, {}, reply.readAll()};
    // Qt ends a request whose transfer timeout expires with OperationCanceledError, so it counts
    // as timed out.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return {Outcome::TimedOut, reply.errorString(), {}};
    default:
        return {Outcome::Failed, reply.errorString(), {}};
    }
}

QFuture<hozonix::HttpAnswer> post(const hozonix::HttpPost &post)
{
    // Shared because QPromise can be moved but not copied, while the lambda that holds it must be
    // copyable. It also keeps the promise alive after this function returns.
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
    const auto finish = [promise, network, reply] {
        promise->addResult(answerOf(*reply));
        promise->finish();
        // Deletion waits for the event loop because this can run inside the reply's own finished
        // signal, and the manager takes the reply with it.
        network->deleteLater();
    };
    // A reply that is already finished may have emitted its signal before the connection exists,
    // and the future would then stay open.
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
