#pragma once

#include <SQLiteCpp/Database.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace hozonix {

// An RFC 3161 time stamp token over the chain value of one history entry.
struct HistoryTimestamp
{
    qint64 id = 0;
    qint64 entryId = 0;
    QString chain;      // the entry's chain value when it was stamped: the stamped message
    QString authority;  // the address it came from
    QString stampedAt;  // the authority's clock, UTC, "yyyy-MM-ddTHH:mm:ssZ"
    QByteArray token;   // DER
};

// The table "document_history_timestamps" beside the history. Rows are only added.
class HistoryTimestampsTableProvider
{
public:
    static QStringList createQueries();

    // Returns the id it got.
    qint64 insert(SQLite::Database &connection, const HistoryTimestamp &timestamp);
    // Oldest first; nothing when the table is missing (a store no program of this kind opened).
    QList<HistoryTimestamp> all(SQLite::Database &connection);
    std::optional<HistoryTimestamp> newest(SQLite::Database &connection);
    std::optional<HistoryTimestamp> withId(SQLite::Database &connection, qint64 id);
    // The largest id ever given to a token, removed ones included.
    qint64 lastIssuedId(SQLite::Database &connection);
};

} // namespace hozonix
