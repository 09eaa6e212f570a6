#pragma once

#include "infrastructure/database/sql_value.h"
#include "infrastructure/database/statement_cache.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QList>

namespace hozonix::table_access {

// Runs one provider operation with its start, end and error debug lines.
template<typename Work>
auto logged(const char *provider, const char *operation, Work work) -> decltype(work())
{
    return loggedCall(lcDb(), provider, operation, std::move(work));
}

// INSERT OR ROLLBACK of one row; returns its new row id.
qint64 insert(SQLite::Database &database, const QString &table, const sql_value::ColumnValues &values);
// UPDATE OR ROLLBACK of the row with the id, setting every column given.
void update(SQLite::Database &database, const QString &table, const sql_value::ColumnValues &values, qint64 id);
void execute(SQLite::Database &database, const QString &sql, const QStringList &arguments = {});

template<typename Read>
auto selectAll(SQLite::Database &database, const QString &sql, const QStringList &arguments, Read read)
{
    CachedStatement query(database, sql);
    sql_value::bindAll(*query, arguments);
    QList<decltype(read(*query))> rows;
    while (query->executeStep())
        rows.append(read(*query));
    return rows;
}

[[noreturn]] void throwNoRow();

// Whether the database has the table (a side table is missing in a file that an older
// installation wrote and nothing has opened for writing since).
bool tableExists(SQLite::Database &database, const QString &table);

// The largest id an AUTOINCREMENT table has ever issued (SQLite keeps it in sqlite_sequence, so
// rows removed from its end are still counted); 0 when none.
qint64 lastIssuedId(SQLite::Database &database, const QString &table);

// The triggers that keep a table only ever added to: "<table>_never_change" and
// "<table>_never_deleted", whose refusal says that `rows` are never changed or deleted.
QStringList appendOnlyTriggers(const QString &table, const QString &rows);

// The first row of the result; no row is an error.
template<typename Read>
auto selectOne(SQLite::Database &database, const QString &sql, const QStringList &arguments, Read read)
{
    CachedStatement query(database, sql);
    sql_value::bindAll(*query, arguments);
    if (!query->executeStep())
        throwNoRow();
    return read(*query);
}

} // namespace hozonix::table_access
