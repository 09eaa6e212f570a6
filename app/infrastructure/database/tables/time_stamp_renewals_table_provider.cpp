/*
 * Stores time stamp renewals in SQLite and reads them back, either the whole chain or its newest
 * link. Both reads share select(), which differs between them only in the end of its SQL, and
 * leave the wrapping in table_access::logged to the public methods. The statements of
 * createQueries() have to be run before insert(); the reads take a missing table as an empty one.
 */
#include "time_stamp_renewals_table_provider.h"

#include "table_access.h"

#include <SQLiteCpp/Statement.h>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr auto provider = "TimeStampRenewalsTableProvider";
const QString table = u"document_history_timestamp_renewals"_s;

// `order` becomes part of the SQL text, so it has to be a fixed text of the program and never a
// value from outside: "DESC LIMIT 1" makes the query end in "ORDER BY id DESC LIMIT 1".
QList<TimeStampRenewal> select(SQLite::Database &connection, const char *order)
{
    QList<TimeStampRenewal> rows;
    if (!table_access::tableExists(connection, table))
        return rows;
    SQLite::Statement query(connection, std::string("SELECT id, token_id, renewal_id, authority, stamped_at, token"
                                                    " FROM document_history_timestamp_renewals ORDER BY id ")
                                            + order);
    while (query.executeStep()) {
        const SQLite::Column token = query.getColumn(5);
        rows.append({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(), query.getColumn(2).getInt64(),
                     QString::fromStdString(query.getColumn(3).getString()),
                     QString::fromStdString(query.getColumn(4).getString()),
                     QByteArray(static_cast<const char *>(token.getBlob()), token.getBytes())});
    }
    return rows;
}

} // namespace

QStringList TimeStampRenewalsTableProvider::createQueries()
{
    // Kept as the history is: only ever added to.
    return QStringList {
        u"CREATE TABLE IF NOT EXISTS document_history_timestamp_renewals (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " token_id INTEGER NOT NULL, renewal_id INTEGER NOT NULL, authority TEXT NOT NULL, stamped_at TEXT NOT NULL,"
        " token BLOB NOT NULL)"_s,
    } + table_access::appendOnlyTriggers(u"document_history_timestamp_renewals"_s, u"time stamp renewals"_s);
}

qint64 TimeStampRenewalsTableProvider::insert(SQLite::Database &connection, const TimeStampRenewal &renewal)
{
    return table_access::logged(provider, "insert", [&] {
        SQLite::Statement insert(connection, "INSERT INTO document_history_timestamp_renewals"
                                             " (token_id, renewal_id, authority, stamped_at, token) VALUES (?, ?, ?, ?, ?)");
        insert.bind(1, static_cast<int64_t>(renewal.tokenId));
        // The first renewal has none before it and stores the number 0, which the NOT NULL column
        // accepts.
        insert.bind(2, static_cast<int64_t>(renewal.renewalId));
        insert.bind(3, renewal.authority.toStdString());
        insert.bind(4, renewal.stampedAt.toStdString());
        insert.bind(5, renewal.token.constData(), int(renewal.token.size()));
        insert.exec();
        // The last row id is kept per connection, so it has to be read before anything else is
        // inserted on it.
        return qint64(connection.getLastInsertRowid());
    });
}

QList<TimeStampRenewal> TimeStampRenewalsTableProvider::all(SQLite::Database &connection)
{
    return table_access::logged(provider, "all", [&] { return select(connection, "ASC"); });
}

std::optional<TimeStampRenewal> TimeStampRenewalsTableProvider::newest(SQLite::Database &connection)
{
    return table_access::logged(provider, "newest", [&]() -> std::optional<TimeStampRenewal> {
        // The limit keeps the older tokens from being loaded; the list holds one row or none.
        const QList<TimeStampRenewal> rows = select(connection, "DESC LIMIT 1");
        return rows.isEmpty() ? std::nullopt : std::optional(rows.constFirst());
    });
}

// If rows 1 to 3 were added and the third is gone, all() ends at 2 while this still gives 3,
// because AUTOINCREMENT does not hand out an id again.
qint64 TimeStampRenewalsTableProvider::lastIssuedId(SQLite::Database &connection)
{
    return table_access::logged(provider, "lastIssuedId",
                                [&] { return table_access::lastIssuedId(connection, table); });
}

} // namespace hozonix
