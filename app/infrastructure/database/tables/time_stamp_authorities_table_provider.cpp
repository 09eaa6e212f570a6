/*
 * Stores time stamp authorities in SQLite and reads them back, on a connection the caller passes
 * in; the class keeps no state of its own. The statements of createQueries() have to be run before
 * insert(), while all() also copes with a database that lacks the table. Work on a connection is
 * wrapped in table_access::logged, which is given the class and method names and hands back the
 * lambda's result.
 */
#include "time_stamp_authorities_table_provider.h"

#include "table_access.h"

#include <SQLiteCpp/Statement.h>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr auto provider = "TimeStampAuthoritiesTableProvider";
// The SQL texts spell this name out themselves, so a rename has to change them as well.
const QString table = u"document_history_timestamp_authorities"_s;

} // namespace

QStringList TimeStampAuthoritiesTableProvider::createQueries()
{
    // Kept as the history is: only ever added to.
    return QStringList {
        u"CREATE TABLE IF NOT EXISTS document_history_timestamp_authorities (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " entry_id INTEGER NOT NULL, first_token_id INTEGER NOT NULL, certificates BLOB NOT NULL,"
        " fingerprint TEXT NOT NULL)"_s,
    } + table_access::appendOnlyTriggers(u"document_history_timestamp_authorities"_s, u"time stamp authorities"_s);
}

qint64 TimeStampAuthoritiesTableProvider::insert(SQLite::Database &connection, const TimeStampAuthorityRecord &authority)
{
    return table_access::logged(provider, "insert", [&] {
        SQLite::Statement insert(connection, "INSERT INTO document_history_timestamp_authorities"
                                             " (entry_id, first_token_id, certificates, fingerprint) VALUES (?, ?, ?, ?)");
        // qint64 is long long, while int64_t is long on 64-bit Linux: without the cast the call
        // would be ambiguous between the bind overloads.
        insert.bind(1, static_cast<int64_t>(authority.entryId));
        insert.bind(2, static_cast<int64_t>(authority.firstTokenId));
        insert.bind(3, authority.certificates.constData(), int(authority.certificates.size()));
        insert.bind(4, authority.fingerprint.toStdString());
        insert.exec();
        return qint64(connection.getLastInsertRowid());
    });
}

QList<TimeStampAuthorityRecord> TimeStampAuthoritiesTableProvider::all(SQLite::Database &connection)
{
    return table_access::logged(provider, "all", [&] {
        QList<TimeStampAuthorityRecord> rows;
        if (!table_access::tableExists(connection, table))
            return rows;
        SQLite::Statement query(connection, "SELECT id, entry_id, first_token_id, certificates, fingerprint"
                                            " FROM document_history_timestamp_authorities ORDER BY id");
        while (query.executeStep()) {
            // The blob's memory belongs to the statement and lasts only until the next
            // executeStep(), so QByteArray copies it here. The column numbers follow the SELECT,
            // and the order of the values follows the struct's fields.
            const SQLite::Column certificates = query.getColumn(3);
            rows.append({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(), query.getColumn(2).getInt64(),
                         QByteArray(static_cast<const char *>(certificates.getBlob()), certificates.getBytes()),
                         QString::fromStdString(query.getColumn(4).getString())});
        }
        return rows;
    });
}

qint64 TimeStampAuthoritiesTableProvider::lastIssuedId(SQLite::Database &connection)
{
    return table_access::logged(provider, "lastIssuedId",
                                [&] { return table_access::lastIssuedId(connection, table); });
}

} // namespace hozonix
