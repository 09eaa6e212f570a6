/*
 * Stores and reads the information records of documents as rows of one table. Each public method
 * runs its work inside table_access::logged under its own name, and the SQL arguments go in as
 * text made by sql_value. The methods with a DbTransaction take their connection from it, the
 * others use the one they are given. Inserting and updating end by reading the row again by id, so
 * the caller gets what the table now holds, not what was sent.
 */
#include "archives_table_provider.h"

#include "table_access.h"
#include "table_schema.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr auto provider = "ArchivesTableProvider";
const QString table = u"archives"_s;

// Shared by the plain and the transaction variant. The query has no ORDER BY, so the order of the
// records is not promised, and it does not look at deleted_at.
QList<Archives> selectByDocument(SQLite::Database &database, qint64 electricFileId)
{
    return table_access::selectAll(database, u"SELECT * FROM archives WHERE electric_file_id = ?"_s,
                                   {sql_value::formatInteger(electricFileId)}, Archives::read);
}

Archives selectById(SQLite::Database &database, qint64 id)
{
    return table_access::selectOne(database, u"SELECT * FROM archives WHERE id = ?"_s, {sql_value::formatInteger(id)},
                                   Archives::read);
}

} // namespace

// The pragma line belongs to the stored creation script; it runs inside the creation
// transaction, where SQLite ignores it.
QString ArchivesTableProvider::createTableQuery()
{
    return u"PRAGMA foreign_keys = ON;\n"_s % table_schema::createTable(u"archives"_s, {
        table_schema::id,
        u"electric_file_id INTEGER"_s,
        u"archive_no INTEGER"_s,
        u"document_type_id INTEGER"_s,
        u"document_type_append_name TEXT"_s,
        u"item_name TEXT"_s,
        u"denpyo_no TEXT"_s,
        u"trading_date TIMESTAMP DEFAULT (datetime('9999-12-31 23:59:59'))"_s,
        u"suppliers_name TEXT"_s,
        u"money INTEGER"_s,
        u"remarks TEXT"_s,
        table_schema::createdAt,
        table_schema::updatedAt,
        table_schema::deletedAt,
        table_schema::recordVersion,
        table_schema::electricFileForeignKey,
    }) % u";"_s;
}

QList<Archives> ArchivesTableProvider::selectByElectricFileId(SQLite::Database &connection, qint64 electricFileId)
{
    return table_access::logged(provider, "selectByElectricFileId",
                                [&] { return selectByDocument(connection, electricFileId); });
}

QList<Archives> ArchivesTableProvider::transSelectByElectricFileId(DbTransaction &transaction, qint64 electricFileId)
{
    return table_access::logged(provider, "transSelectByElectricFileId",
                                [&] { return selectByDocument(transaction.database(), electricFileId); });
}

Archives ArchivesTableProvider::selectOneRecord(SQLite::Database &connection, qint64 electricFileId)
{
    return table_access::logged(provider, "selectOneRecord", [&] {
        // The number 1 is fixed in the query; a document's other records are never returned here.
        return table_access::selectOne(connection, u"SELECT * FROM archives WHERE electric_file_id = ? and archive_no = 1"_s,
                                       {sql_value::formatInteger(electricFileId)}, Archives::read);
    });
}

QList<qint64> ArchivesTableProvider::electricFileIdsWithRecord(SQLite::Database &connection,
                                                             const QString &suppliersName,
                                                             const QDateTime &tradingDate, qint64 money)
{
    return table_access::logged(provider, "electricFileIdsWithRecord", [&] {
        // The time is compared as text to the second, so a record with the same date but another
        // time of day does not match. The amount is bound as text too, but the INTEGER column
        // makes SQLite compare it as a number. DISTINCT is needed because several records of one
        // document can match, and its id should come back once.
        return table_access::selectAll(
            connection,
            u"SELECT DISTINCT electric_file_id FROM archives"
            " WHERE suppliers_name = ? AND trading_date = ? AND money = ? ORDER BY electric_file_id"_s,
            {suppliersName, sql_value::formatTime(tradingDate), sql_value::formatInteger(money)},
            [](SQLite::Statement &row) { return qint64(row.getColumn(0).getInt64()); });
    });
}

Archives ArchivesTableProvider::transSelect(DbTransaction &transaction, qint64 id)
{
    return table_access::logged(provider, "transSelect", [&] { return selectById(transaction.database(), id); });
}

Archives ArchivesTableProvider::transInsert(DbTransaction &transaction, const ArchivesInsertOrder &order)
{
    return table_access::logged(provider, "transInsert", [&] {
        // The row has no id yet; the one insert() returns is used to read it back.
        const Archives row {std::nullopt, order, RowStamp::forInsert()};
        const qint64 id = table_access::insert(transaction.database(), table, row.toMapInsert());
        return selectById(transaction.database(), id);
    });
}

Archives ArchivesTableProvider::transUpdate(DbTransaction &transaction, const ArchivesUpdateOrder &order)
{
    return table_access::logged(provider, "transUpdate", [&] {
        // The order carries only the id and the values. The stored row is read first because its
        // stamp is the basis of the new one; a stamp made afresh would lose what the row already
        // carried.
        const Archives stored = selectById(transaction.database(), order.id);
        const Archives row {order.id, order.values, stored.stamp.forUpdate()};
        table_access::update(transaction.database(), table, row.toMap(), order.id);
        return selectById(transaction.database(), order.id);
    });
}

// Removes the row itself instead of setting its deleted_at, so a later select cannot find it.
void ArchivesTableProvider::transDelete(DbTransaction &transaction, qint64 id)
{
    table_access::logged(provider, "transDelete", [&] {
        table_access::execute(transaction.database(), u"DELETE FROM archives WHERE id = ?"_s,
                              {sql_value::formatInteger(id)});
    });
}

} // namespace hozonix
