#include "time_stamp_authority.h"

#include "utilities/error_text.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// A reply is a few kilobytes: the token and the authority's certificates.
constexpr qint64 replyLimit = 1024 * 1024;

} // namespace

QCoro::Task<QByteArray> TimeStampAuthority::post(QUrl url, QByteArray request, std::chrono::milliseconds limit)
{
    QNetworkAccessManager network;
    QNetworkRequest posted(url);
    posted.setHeader(QNetworkRequest::ContentTypeHeader, u"application/timestamp-query"_s);
    posted.setRawHeader("Accept", "application/timestamp-reply");
    posted.setTransferTimeout(int(limit.count()));
    posted.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    const std::unique_ptr<QNetworkReply> reply(network.post(posted, request));
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        throw runtimeError(u"タイムスタンプ局から %1 秒以内に応答がありません（%2）。"_s
                               .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count())
                               .arg(url.host()));
    if (reply->error() != QNetworkReply::NoError)
        throw runtimeError(u"タイムスタンプ局に接続できません（%1：%2）。"_s.arg(url.host(), reply->errorString()));
    if (reply->bytesAvailable() > replyLimit)
        throw runtimeError(u"タイムスタンプ局の応答が大きすぎます（%1）。"_s.arg(url.host()));
    co_return reply->readAll();
}

} // namespace hozonix
