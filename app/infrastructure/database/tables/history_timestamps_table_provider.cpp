/*
 * Stores time stamp tokens for history entries and reads them back, from a table whose triggers
 * refuse changes and deletions. The readers all, newest and withId hand their own WHERE and ORDER
 * BY endings to one helper. It gives an empty list when the table is missing, which newest and
 * withId turn into nullopt. insert makes no such check, so the statements from createQueries must
 * have run before it.
 */
#include "history_timestamps_table_provider.h"

#include "table_access.h"

#include <SQLiteCpp/Statement.h>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr auto provider = "HistoryTimestampsTableProvider";

// `where` and `order` become part of the SQL text, so they must be fixed strings of the program.
// `id` is bound to parameter 1 and must be given exactly when `where` holds a placeholder.
QList<HistoryTimestamp> select(SQLite::Database &connection, const char *where, const char *order,
                               std::optional<qint64> id = std::nullopt)
{
    if (!table_access::tableExists(connection, u"document_history_timestamps"_s))
        return {};
    SQLite::Statement query(connection, std::string("SELECT id, entry_id, chain, authority, stamped_at, token"
                                                    " FROM document_history_timestamps ")
                                            + where + " ORDER BY id " + order);
    if (id)
        query.bind(1, static_cast<int64_t>(*id));
    QList<HistoryTimestamp> rows;
    while (query.executeStep()) {
        const SQLite::Column token = query.getColumn(5);
        // QByteArray copies the blob here, which is needed because SQLite's pointer to it is valid
        // only until the next step.
        rows.append({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                     QString::fromStdString(query.getColumn(2).getString()),
                     QString::fromStdString(query.getColumn(3).getString()),
                     QString::fromStdString(query.getColumn(4).getString()),
                     QByteArray(static_cast<const char *>(token.getBlob()), token.getBytes())});
    }
    return rows;
}

} // namespace

// The table comes first in the list, since a trigger can only be created on a table that exists.
// AUTOINCREMENT makes SQLite keep the highest id issued, which lastIssuedId reads.
QStringList HistoryTimestampsTableProvider::createQueries()
{
    // Kept as the history is: only ever added to.
    return QStringList {
        u"CREATE TABLE IF NOT EXISTS document_history_timestamps (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " entry_id INTEGER NOT NULL, chain TEXT NOT NULL, authority TEXT NOT NULL, stamped_at TEXT NOT NULL,"
        " token BLOB NOT NULL)"_s,
    } + table_access::appendOnlyTriggers(u"document_history_timestamps"_s, u"time stamp tokens"_s);
}

// If ids 1 to 5 were issued and row 5 is gone, newest finds 4 while this still gives 5.
qint64 HistoryTimestampsTableProvider::lastIssuedId(SQLite::Database &connection)
{
    return table_access::logged(provider, "lastIssuedId",
                                [&] { return table_access::lastIssuedId(connection, u"document_history_timestamps"_s); });
}

qint64 HistoryTimestampsTableProvider::insert(SQLite::Database &connection, const HistoryTimestamp &timestamp)
{
    return table_access::logged(provider, "insert", [&] {
        SQLite::Statement insert(connection, "INSERT INTO document_history_timestamps"
                                             " (entry_id, chain, authority, stamped_at, token) VALUES (?, ?, ?, ?, ?)");
        // timestamp.id is ignored, as SQLite assigns the id. bind copies its values, so the
        // temporary strings need not live until exec.
        insert.bind(1, static_cast<int64_t>(timestamp.entryId));
        insert.bind(2, timestamp.chain.toStdString());
        insert.bind(3, timestamp.authority.toStdString());
        insert.bind(4, timestamp.stampedAt.toStdString());
        insert.bind(5, timestamp.token.constData(), int(timestamp.token.size()));
        insert.exec();
        // This value belongs to the connection, so it has to be read before another insert runs on
        // it.
        return qint64(connection.getLastInsertRowid());
    });
}

QList<HistoryTimestamp> HistoryTimestampsTableProvider::all(SQLite::Database &connection)
{
    return table_access::logged(provider, "all", [&] { return select(connection, "", "ASC"); });
}

std::optional<HistoryTimestamp> HistoryTimestampsTableProvider::newest(SQLite::Database &connection)
{
    return table_access::logged(provider, "newest", [&]() -> std::optional<HistoryTimestamp> {
        // Completes the clause to ORDER BY id DESC LIMIT 1, so at most one token is loaded.
        const QList<HistoryTimestamp> rows = select(connection, "", "DESC LIMIT 1");
        return rows.isEmpty() ? std::nullopt : std::optional(rows.constFirst());
    });
}

std::optional<HistoryTimestamp> HistoryTimestampsTableProvider::withId(SQLite::Database &connection, qint64 id)
{
    return table_access::logged(provider, "withId", [&]() -> std::optional<HistoryTimestamp> {
        const QList<HistoryTimestamp> rows = select(connection, "WHERE id = ?", "", id);
        return rows.isEmpty() ? std::nullopt : std::optional(rows.constFirst());
    });
}

} // namespace hozonix
