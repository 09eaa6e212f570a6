/*
 * Builds the SQL for the groups table and maps its rows to Groups objects. Calls run inside
 * table_access::logged, and writes take their columns from the row's own map. Insert and update
 * then read the row back through select, so the caller gets what the database holds rather than
 * what was sent.
 */
#include "groups_table_provider.h"

#include "table_access.h"
#include "table_schema.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {
constexpr auto provider = "GroupsTableProvider";
const QString table = u"groups"_s;
} // namespace

QString GroupsTableProvider::createTableQuery()
{
    return table_schema::createTable(u"groups"_s, {
        table_schema::id,
        u"name TEXT"_s,
        table_schema::createdAt,
        table_schema::updatedAt,
        table_schema::deletedAt,
        table_schema::recordVersion,
    }) % u";"_s;
}

QList<Groups> GroupsTableProvider::selectAll(SQLite::Database &connection)
{
    // The query has neither a WHERE nor an ORDER BY, so rows with any deleted_at value are
    // returned, in no promised order.
    return table_access::logged(provider, "selectAll",
                                [&] { return table_access::selectAll(connection, u"SELECT * FROM groups"_s, {}, Groups::read); });
}

Groups GroupsTableProvider::select(SQLite::Database &connection, qint64 id)
{
    return table_access::logged(provider, "select", [&] {
        return table_access::selectOne(connection, u"SELECT * FROM groups WHERE id = ?"_s, {sql_value::formatInteger(id)},
                                       Groups::read);
    });
}

Groups GroupsTableProvider::insert(SQLite::Database &connection, const GroupsInsertOrder &order)
{
    return table_access::logged(provider, "insert", [&] {
        // The id stays nullopt because toMapInsert leaves it out and SQLite assigns one.
        const Groups row {std::nullopt, order.name, RowStamp::forInsert()};
        return select(connection, table_access::insert(connection, table, row.toMapInsert()));
    });
}

Groups GroupsTableProvider::update(SQLite::Database &connection, const GroupsUpdateOrder &order)
{
    return table_access::logged(provider, "update", [&] {
        // An UPDATE that matches no row succeeds silently in SQLite; this select throws first for
        // an unknown id, and it supplies the stamp that forUpdate builds on.
        const Groups stored = select(connection, order.id);
        const Groups row {order.id, order.name, stored.stamp.forUpdate()};
        table_access::update(connection, table, row.toMap(), order.id);
        return select(connection, order.id);
    });
}

void GroupsTableProvider::transDelete(DbTransaction &transaction, qint64 id)
{
    table_access::logged(provider, "transDelete", [&] {
        table_access::execute(transaction.database(), u"DELETE FROM groups WHERE id = ?"_s, {sql_value::formatInteger(id)});
    });
}

} // namespace hozonix
