/*
 * Builds and runs the SQL that the table providers share. Values are bound as parameters, while
 * table and column names are put into the SQL text and so must come from the program itself.
 * insert and update both build their statement from a list of column and value pairs and pass it
 * to execute.
 */
#include "table_access.h"

#include "utilities/error_text.h"

#include <QStringList>

#include <tuple>

using namespace Qt::StringLiterals;

namespace hozonix::table_access {

namespace {

// Keeps the order of the pairs, which must match the order of the placeholders built from the same
// list.
QStringList valuesOf(const sql_value::ColumnValues &values)
{
    QStringList texts;
    for (const auto &[column, value] : values)
        texts.append(value);
    return texts;
}

} // namespace

qint64 insert(SQLite::Database &database, const QString &table, const sql_value::ColumnValues &values)
{
    QStringList columns;
    QStringList placeholders;
    for (const auto &[column, value] : values) {
        columns.append(column);
        placeholders.append(u"?"_s);
    }
    // With OR ROLLBACK a constraint failure ends the whole transaction, undoing its earlier writes
    // too, so a caller cannot carry on in it.
    execute(database,
            u"INSERT OR ROLLBACK INTO "_s % table % u" ("_s % columns.join(u", "_s) % u") VALUES ("_s
                % placeholders.join(u", "_s) % u")"_s,
            valuesOf(values));
    return database.getLastInsertRowid();
}

void update(SQLite::Database &database, const QString &table, const sql_value::ColumnValues &values, qint64 id)
{
    QStringList assignments;
    for (const auto &[column, value] : values)
        assignments.append(column % u" = ?"_s);
    // The id goes last to meet the final placeholder: two columns give "SET a = ?, b = ? WHERE id
    // = ?" and three arguments. An id that matches no row is not an error here.
    execute(database, u"UPDATE OR ROLLBACK "_s % table % u" SET "_s % assignments.join(u", "_s) % u" WHERE id = ?"_s,
            valuesOf(values) << sql_value::formatInteger(id));
}

void execute(SQLite::Database &database, const QString &sql, const QStringList &arguments)
{
    CachedStatement statement(database, sql);
    sql_value::bindAll(*statement, arguments);
    statement->exec();
}

void throwNoRow()
{
    throw runtimeError(u"対象のデータが見つかりません。"_s);
}

bool tableExists(SQLite::Database &database, const QString &table)
{
    CachedStatement query(database, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    sql_value::bind(*query, 1, table);
    return query->executeStep();
}

QStringList appendOnlyTriggers(const QString &table, const QString &rows)
{
    QStringList triggers;
    // For the table t this makes t_never_change and t_never_deleted. `rows` lands inside a quoted
    // SQL string, so it must not contain a single quote. RAISE(ABORT) undoes the refused statement
    // but leaves the transaction open.
    for (const auto &[suffix, event, done] : {std::tuple(u"never_change"_s, u"UPDATE"_s, u"changed"_s),
                                              std::tuple(u"never_deleted"_s, u"DELETE"_s, u"deleted"_s)})
        triggers.append(u"CREATE TRIGGER IF NOT EXISTS %1_%2 BEFORE %3 ON %1 BEGIN SELECT RAISE(ABORT, '%4 are never %5'); END"_s
                            .arg(table, suffix, event, rows, done));
    return triggers;
}

qint64 lastIssuedId(SQLite::Database &database, const QString &table)
{
    CachedStatement query(database, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
    sql_value::bind(*query, 1, table);
    // SQLite adds a table's row to sqlite_sequence at its first insert, so no row means that no id
    // was issued.
    return query->executeStep() ? qint64(query->getColumn(0).getInt64()) : 0;
}

} // namespace hozonix::table_access
