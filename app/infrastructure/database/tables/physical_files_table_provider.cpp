/*
 * Records stored files in physical_files, each row pointing to its electric file by id. Listing by
 * electric file uses a plain connection, while single reads and inserts run on a transaction's
 * database. Nothing here commits, so whether an inserted row lasts is decided by whoever owns the
 * transaction.
 */
#include "physical_files_table_provider.h"

#include "table_access.h"
#include "table_schema.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {
constexpr auto provider = "PhysicalFilesTableProvider";
} // namespace

QString PhysicalFilesTableProvider::createTableQuery()
{
    // SQLite's grammar wants table constraints after all column definitions, so the foreign key
    // clause must stay last. It names electric_file_id, which therefore has to stay among the
    // columns.
    return table_schema::createTable(u"physical_files"_s, {
        table_schema::id,
        u"electric_file_id INTEGER"_s,
        u"filetype_id INTEGER"_s,
        u"original_filename TEXT"_s,
        u"save_filename TEXT"_s,
        table_schema::createdAt,
        table_schema::updatedAt,
        table_schema::deletedAt,
        table_schema::recordVersion,
        table_schema::electricFileForeignKey,
    }) % u";"_s;
}

QList<PhysicalFiles> PhysicalFilesTableProvider::selectByElectricFileId(SQLite::Database &connection,
                                                                        qint64 electricFileId)
{
    return table_access::logged(provider, "selectByElectricFileId", [&] {
        // An electric file without rows gives an empty list, whereas transSelect throws for an
        // unknown id.
        return table_access::selectAll(connection,
                                       u"SELECT * FROM physical_files WHERE electric_file_id = ? ORDER BY id desc"_s,
                                       {sql_value::formatInteger(electricFileId)}, PhysicalFiles::read);
    });
}

PhysicalFiles PhysicalFilesTableProvider::transSelect(DbTransaction &transaction, qint64 id)
{
    return table_access::logged(provider, "transSelect", [&] {
        return table_access::selectOne(transaction.database(), u"SELECT * FROM physical_files WHERE id = ?"_s,
                                       {sql_value::formatInteger(id)}, PhysicalFiles::read);
    });
}

PhysicalFiles PhysicalFilesTableProvider::transInsert(DbTransaction &transaction, const PhysicalFilesInsertOrder &order)
{
    return table_access::logged(provider, "transInsert", [&] {
        const PhysicalFiles row {std::nullopt, order, RowStamp::forInsert()};
        const qint64 id = table_access::insert(transaction.database(), u"physical_files"_s, row.toMapInsert());
        // The read uses the same connection as the insert, so it sees the row before any commit.
        return transSelect(transaction, id);
    });
}

} // namespace hozonix
