#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QUrl>

namespace hozonix {

// One HTTP POST and how it ended.
struct HttpPost
{
    QUrl url;
    QByteArray contentType;
    QByteArray accept;
    QByteArray body;
    // The whole exchange, redirects included, however the answer trickles in.
    int timeLimitMilliseconds = 0;
    // The largest answer taken: past it the exchange ends at once, before the rest is read.
    qint64 answerLimit = 0;
};

struct HttpAnswer
{
    enum class Outcome { Answered, TimedOut, TooLarge, Failed };
    Outcome outcome = Outcome::Failed;
    // Qt's words for a failure.
    QString error;
    QByteArray body;
};

// Qt Network as the network module (data/network.so) offers it. The module is loaded the first time
// it is asked for. A post runs on the calling thread's event loop; redirects that drop from HTTPS to
// HTTP are not followed.
struct NetworkFunctions
{
    QFuture<HttpAnswer> (*post)(const HttpPost &post);
};

// The module's one exported entry point.
inline constexpr char networkFunctionsSymbol[] = "hozonixNetworkFunctions";

} // namespace hozonix
