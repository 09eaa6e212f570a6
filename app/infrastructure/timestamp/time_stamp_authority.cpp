/*
 * Posts a timestamp request over HTTP and returns the reply's body without reading it. The
 * transfer is done by network.so, reached through network(); an outcome other than Answered
 * becomes an error in the user's words.
 */
#include "time_stamp_authority.h"

#include "network/network_functions.h"
#include "utilities/error_text.h"
#include "utilities/module_library.h"

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// A reply is a few kilobytes: the token and the authority's certificates.
constexpr qint64 replyLimit = 1024 * 1024;

const NetworkFunctions &network()
{
    return module_library::functions<NetworkFunctions>(u"network.so"_s, networkFunctionsSymbol,
                                                       u"通信の部品を読み込めません"_s);
}

} // namespace

// The parameters are taken by value because the coroutine outlives the call that started it:
// references could dangle once it is suspended at co_await.
QCoro::Task<QByteArray> TimeStampAuthority::post(QUrl url, QByteArray request, std::chrono::milliseconds limit)
{
    // Named rather than temporaries in the awaited expression, which GCC 12 destroys twice.
    const HttpPost posted {url, "application/timestamp-query", "application/timestamp-reply", request,
                           int(limit.count()), replyLimit};
    QFuture<HttpAnswer> answering = network().post(posted);
    const HttpAnswer answer = co_await answering;
    switch (answer.outcome) {
    case HttpAnswer::Outcome::TimedOut:
        // The limit is in milliseconds and cut to whole seconds for the message: 1500 would show
        // as 1.
        throw runtimeError(u"タイムスタンプ局から %1 秒以内に応答がありません（%2）。"_s
                               .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count())
                               .arg(url.host()));
    case HttpAnswer::Outcome::TooLarge:
        throw runtimeError(u"タイムスタンプ局の応答が大きすぎます（%1）。"_s.arg(url.host()));
    case HttpAnswer::Outcome::Failed:
        throw runtimeError(u"タイムスタンプ局に接続できません（%1：%2）。"_s.arg(url.host(), answer.error));
    case HttpAnswer::Outcome::Answered:
        break;
    }
    co_return answer.body;
}

} // namespace hozonix
