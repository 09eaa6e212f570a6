#pragma once

#include <SQLiteCpp/Database.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace hozonix {

// A time stamp taken over the newest token and the renewal before it (an archive time stamp, as
// RFC 4998's evidence records renew theirs): taken while their certificates were still valid, it
// carries their evidence past their expiry.
struct TimeStampRenewal
{
    qint64 id = 0;
    qint64 tokenId = 0; // the newest token when it was taken
    qint64 renewalId = 0; // the renewal before it, 0 for the first
    QString authority; // the address it came from
    QString stampedAt; // the token's genTime, UTC, "yyyy-MM-ddTHH:mm:ssZ"
    QByteArray token; // DER
};

// The table "document_history_timestamp_renewals" beside the tokens. Rows are only added.
class TimeStampRenewalsTableProvider
{
public:
    static QStringList createQueries();

    qint64 insert(SQLite::Database &connection, const TimeStampRenewal &renewal);
    // Oldest first; nothing when the table is missing.
    QList<TimeStampRenewal> all(SQLite::Database &connection);
    std::optional<TimeStampRenewal> newest(SQLite::Database &connection);
    // The largest id ever given, removed ones included.
    qint64 lastIssuedId(SQLite::Database &connection);
};

} // namespace hozonix
