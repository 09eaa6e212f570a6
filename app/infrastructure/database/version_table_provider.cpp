/*
 * Records program versions in the version table and reads them back. Insert stamps a new row with
 * the current time, binds its values as text and returns the row as re-read by select. Both
 * readers share toVersion and throw when there is no row, so an empty table is an error for
 * selectNewest, not an empty result.
 */
#include "version_table_provider.h"

#include "sql_value.h"
#include "tables/table_schema.h"
#include "utilities/clock.h"

#include "utilities/error_text.h"

#include <SQLiteCpp/Statement.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The query must already stand on a row, so executeStep has to have returned true. Columns are
// fetched by name, which keeps SELECT * independent of the column order in the table.
Version toVersion(SQLite::Statement &query)
{
    Version row;
    row.id = sql_value::integer(query.getColumn("id"));
    row.appVersion = sql_value::text(query.getColumn("app_version"));
    row.appBuildNo = sql_value::text(query.getColumn("app_build_no"));
    row.createdAt = sql_value::time(query.getColumn("created_at"));
    row.updatedAt = sql_value::time(query.getColumn("updated_at"));
    row.deletedAt = sql_value::optionalTime(query.getColumn("deleted_at"));
    row.recordVersion = sql_value::integer(query.getColumn("record_version"));
    return row;
}

} // namespace

QString VersionTableProvider::createTableQuery()
{
    return table_schema::createTable(u"version"_s, {
        table_schema::id,
        u"app_version TEXT"_s,
        u"app_build_no TEXT"_s,
        table_schema::createdAt,
        table_schema::updatedAt,
        table_schema::deletedAt,
        table_schema::recordVersion,
    }) % u";"_s;
}

Version VersionTableProvider::insert(SQLite::Database &database, const VersionInsertOrder &order)
{
    // The clock is read once so that the creation and update times of a new row are identical.
    const QDateTime now = Clock::now();
    const Version row {std::nullopt, order.appVersion, order.appBuildNo, now, now, std::nullopt, 0};

    SQLite::Statement statement(database,
                                "INSERT OR ROLLBACK INTO version (app_version, app_build_no, created_at, updated_at, "
                                "deleted_at, record_version) VALUES (?, ?, ?, ?, ?, ?);");
    // Bind positions start at 1 and follow the column list above. The id is not in that list, so
    // SQLite assigns it. Both times are given explicitly, so the column defaults in the schema do
    // not apply.
    sql_value::bind(statement, 1, row.appVersion);
    sql_value::bind(statement, 2, row.appBuildNo);
    sql_value::bind(statement, 3, sql_value::formatTime(row.createdAt));
    sql_value::bind(statement, 4, sql_value::formatTime(row.updatedAt));
    sql_value::bind(statement, 5, sql_value::formatDeletedAt(row.deletedAt));
    sql_value::bind(statement, 6, sql_value::formatInteger(row.recordVersion));
    statement.exec();
    return select(database, database.getLastInsertRowid());
}

Version VersionTableProvider::select(SQLite::Database &database, qint64 id)
{
    SQLite::Statement query(database, "SELECT * FROM version WHERE id = ?;");
    sql_value::bind(query, 1, sql_value::formatInteger(id));
    if (!query.executeStep())
        throw runtimeError(u"バージョン情報がありません: id "_s % QString::number(id));
    return toVersion(query);
}

Version VersionTableProvider::selectNewest(SQLite::Database &database)
{
    // AUTOINCREMENT never hands out an id again, so the highest id belongs to the row inserted
    // last, whatever the clock said.
    SQLite::Statement query(database, "SELECT * FROM version ORDER BY id DESC LIMIT 1;");
    if (!query.executeStep())
        throw runtimeError(u"バージョン情報が記録されていません。"_s);
    return toVersion(query);
}

} // namespace hozonix
