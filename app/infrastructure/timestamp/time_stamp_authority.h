#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

#include <chrono>

namespace hozonix {

// An RFC 3161 time stamp authority reached over HTTP: a request is POSTed as
// "application/timestamp-query" and the body of the answer is the reply. Runs on the calling
// thread's event loop.
class TimeStampAuthority
{
public:
    // The reply's body; raises with the reason in words when the authority cannot be reached,
    // answers with an HTTP error or does not finish within the limit.
    static QCoro::Task<QByteArray> post(QUrl url, QByteArray request, std::chrono::milliseconds limit);
};

} // namespace hozonix
