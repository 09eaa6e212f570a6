/*
 * Sends the chain value of the newest history entry to a time stamp authority and stores the token
 * that comes back. The entry is read on the data runner, the request is posted and its reply
 * checked, and only then is the row inserted, again on the data runner. A failure at any earlier
 * step therefore leaves nothing stored.
 */
#include "history_timestamp_service.h"

#include "timestamp_settings.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "infrastructure/timestamp/time_stamp_authority.h"
#include "infrastructure/timestamp/time_stamp_protocol.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"

using namespace Qt::StringLiterals;

namespace hozonix {

QCoro::Task<HistoryTimestamp> HistoryTimestampService::stamp()
{
    const TimestampSettings settings;
    if (!settings.configured())
        throw runtimeError(u"タイムスタンプ局が設定されていません（settings.ini の [timestamp] url）。"_s);
    const QUrl url = settings.url();
    if (url.isEmpty())
        throw runtimeError(u"settings.ini の [timestamp] url が http または https のアドレスではありません。"_s);

    auto reading = DataRunner::run([] {
        HozonixDatabaseProvider database;
        return database.history.newest(database.database()->database());
    });
    const std::optional<DocumentHistory> newest = co_await std::move(reading);
    if (!newest)
        throw runtimeError(u"訂正・削除履歴に記録がないため、タイムスタンプを取得できません。"_s);

    // The request is kept past the posting because the reply is checked against it.
    const time_stamp_protocol::Request request = time_stamp_protocol::request(newest->chain.toUtf8(), settings.policy());
    // The message is the entry's chain value as its hex text.
    auto posting = TimeStampAuthority::post(url, request.der, settings.timeLimit());
    const QByteArray reply = co_await std::move(posting);
    const auto accepted = time_stamp_protocol::acceptReply(reply, request, settings.caFile());
    if (const auto *failure = std::get_if<time_stamp_protocol::Failure>(&accepted))
        throw runtimeError(u"タイムスタンプ局（%1）の応答を受け入れられません：%2"_s.arg(url.host(), failure->reason));
    const auto &token = std::get<time_stamp_protocol::Token>(accepted);

    // Id and chain come from the entry read before the request, not from a new query: the history
    // may have grown during the wait, and the token covers only that chain value. A user name or
    // password in the address is removed before it is stored.
    HistoryTimestamp stamped {0, newest->id, newest->chain, url.toString(QUrl::RemoveUserInfo),
                              token.stampedAt.toString(Qt::ISODate), token.der};
    auto storing = DataRunner::run([stamped] {
        HozonixDatabaseProvider database;
        database.historyTimestamps.insert(database.database()->database(), stamped);
    });
    co_await std::move(storing);
    qCInfo(lcService).noquote() << u"HistoryTimestampService.stamp: entry"_s << stamped.entryId << u"stamped at"_s
                                << stamped.stampedAt << u"by"_s << url.host();
    co_return stamped;
}

std::optional<HistoryTimestamp> HistoryTimestampService::newest()
{
    HozonixDatabaseProvider database;
    return database.historyTimestamps.newest(database.database()->database());
}

QString HistoryTimestampService::describe(const HistoryTimestamp &timestamp)
{
    // The stored ISO time is converted to the local zone: 2026-12-17T00:00:00Z shows as 09:00 on a
    // computer nine hours ahead of UTC.
    const QDateTime at = QDateTime::fromString(timestamp.stampedAt, Qt::ISODate).toLocalTime();
    return u"最終タイムスタンプ：%1（%2）"_s.arg(at.toString(u"yyyy-MM-dd HH:mm"_s), QUrl(timestamp.authority).host());
}

} // namespace hozonix
