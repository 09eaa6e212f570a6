/*
 * Reads and writes the rows of electric_files; the methods prefixed trans run on the database of
 * the caller's transaction. Lookups by id and by group go through two shared helpers, so a plain
 * read and one inside a transaction run the same SQL. Each insert or update ends by reading the
 * row back, so the caller gets what the table now holds. A lookup by id throws when there is no
 * such row. A group_id of 0 means that the document is in no group.
 */
#include "electric_files_table_provider.h"

#include "table_access.h"
#include "table_schema.h"
#include "utilities/clock.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr auto provider = "ElectricFilesTableProvider";
const QString table = u"electric_files"_s;

ElectricFiles selectById(SQLite::Database &database, qint64 id)
{
    return table_access::selectOne(database, u"SELECT * FROM electric_files WHERE id = ?"_s,
                                   {sql_value::formatInteger(id)}, ElectricFiles::read);
}

// Rows in the trash are included, and the query asks for no order. A group without rows gives an
// empty list, where selectById would throw.
QList<ElectricFiles> selectByGroup(SQLite::Database &database, qint64 groupId)
{
    return table_access::selectAll(database, u"SELECT * FROM electric_files WHERE group_id = ?"_s,
                                   {sql_value::formatInteger(groupId)}, ElectricFiles::read);
}

} // namespace

// Without IF NOT EXISTS, this fails on a database that already has the table. group_id may be NULL
// by this schema, but such a row would not match the group_id = 0 test in selectWithoutGroup.
QString ElectricFilesTableProvider::createTableQuery()
{
    return table_schema::createTable(u"electric_files"_s, {
        table_schema::id,
        u"group_id INTEGER"_s,
        u"archive_filename TEXT"_s,
        u"is_trash INTEGER"_s,
        table_schema::createdAt,
        table_schema::updatedAt,
        table_schema::deletedAt,
        table_schema::recordVersion,
    }) % u";"_s;
}

ElectricFiles ElectricFilesTableProvider::select(SQLite::Database &connection, qint64 id)
{
    return table_access::logged(provider, "select", [&] { return selectById(connection, id); });
}

bool ElectricFilesTableProvider::any(SQLite::Database &connection)
{
    return table_access::logged(provider, "any", [&] {
        // The value the reader returns is unused: only whether a row came back counts, and LIMIT 1
        // ends the scan at the first one.
        return !table_access::selectAll(connection, u"SELECT 1 FROM electric_files LIMIT 1"_s, {},
                                        [](SQLite::Statement &) { return true; })
                    .isEmpty();
    });
}

ElectricFiles ElectricFilesTableProvider::transSelect(DbTransaction &transaction, qint64 id)
{
    return table_access::logged(provider, "transSelect", [&] { return selectById(transaction.database(), id); });
}

QList<ElectricFiles> ElectricFilesTableProvider::selectByGroupId(SQLite::Database &connection, qint64 groupId)
{
    return table_access::logged(provider, "selectByGroupId", [&] { return selectByGroup(connection, groupId); });
}

QList<ElectricFiles> ElectricFilesTableProvider::transSelectByGroupId(DbTransaction &transaction, qint64 groupId)
{
    return table_access::logged(provider, "transSelectByGroupId",
                                [&] { return selectByGroup(transaction.database(), groupId); });
}

QList<ElectricFiles> ElectricFilesTableProvider::selectWithoutGroup(SQLite::Database &connection)
{
    return table_access::logged(provider, "selectWithoutGroup", [&] {
        return table_access::selectAll(connection, u"SELECT * FROM electric_files WHERE group_id = 0 and is_trash = 0"_s,
                                       {}, ElectricFiles::read);
    });
}

ElectricFiles ElectricFilesTableProvider::transInsert(DbTransaction &transaction, const ElectricFilesInsertOrder &order)
{
    return table_access::logged(provider, "transInsert", [&] {
        // The id is left out because SQLite assigns it; insert returns it for the read below.
        const ElectricFiles row {std::nullopt, order.groupId, order.archiveFilename, order.isTrash, RowStamp::forInsert()};
        const qint64 id = table_access::insert(transaction.database(), table, row.toMapInsert());
        return selectById(transaction.database(), id);
    });
}

ElectricFiles ElectricFilesTableProvider::transUpdate(DbTransaction &transaction, const ElectricFilesUpdateOrder &order)
{
    return table_access::logged(provider, "transUpdate", [&] {
        // Read first for its stamp, which the order does not carry. A missing id therefore throws
        // before anything is written.
        const ElectricFiles stored = selectById(transaction.database(), order.id);
        const ElectricFiles row {order.id, order.groupId, order.archiveFilename, order.isTrash,
                                 stored.stamp.forUpdate()};
        table_access::update(transaction.database(), table, row.toMap(), order.id);
        return selectById(transaction.database(), order.id);
    });
}

ElectricFiles ElectricFilesTableProvider::transUpdateGroupId(DbTransaction &transaction, qint64 id, qint64 groupId)
{
    return table_access::logged(provider, "transUpdateGroupId", [&] {
        const ElectricFiles stored = selectById(transaction.database(), id);
        // Sets only the group and the stamp, so the filename and the trash flag stay as stored; a
        // row at record_version 3 goes to 4. Unlike the OR ROLLBACK in table_access::update, a
        // constraint failure here undoes this statement but leaves the transaction open.
        table_access::execute(transaction.database(),
                              u"UPDATE electric_files SET group_id = ?, updated_at = ?, record_version = ? WHERE id = ?"_s,
                              {sql_value::formatInteger(groupId), sql_value::formatTime(Clock::now()),
                               sql_value::formatInteger(stored.stamp.recordVersion + 1), sql_value::formatInteger(id)});
        return selectById(transaction.database(), id);
    });
}

QList<ElectricFiles> ElectricFilesTableProvider::transUpdateGroupIdClearByGroupId(DbTransaction &transaction,
                                                                                  qint64 groupId)
{
    return table_access::logged(provider, "transUpdateGroupIdClearByGroupId", [&] {
        QList<ElectricFiles> updated;
        // The list is complete before the first update, so the changes cannot disturb the query
        // that feeds the loop. A group of two documents gives two updates, each raising that row's
        // own record_version, and both rows come back with group_id 0. An empty group writes
        // nothing.
        for (const ElectricFiles &row : transSelectByGroupId(transaction, groupId))
            updated.append(transUpdateGroupId(transaction, row.id.value(), 0));
        return updated;
    });
}

} // namespace hozonix
