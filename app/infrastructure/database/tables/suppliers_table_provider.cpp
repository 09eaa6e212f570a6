/*
 * Keeps the suppliers table and returns its rows as CodeTypes, converted by SuppliersRow.
 * Searching, the name check and inserting work on a transaction's database, so they see its
 * uncommitted rows; selectAll and remove take a plain connection. Inserting does not look for an
 * existing name, so a caller that wants no duplicates asks transHasName first, in the same
 * transaction.
 */
#include "suppliers_table_provider.h"

#include "table_access.h"
#include "table_schema.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {
constexpr auto provider = "SuppliersTableProvider";
} // namespace

QString SuppliersTableProvider::createTableQuery()
{
    return table_schema::createTable(u"suppliers"_s, {
        table_schema::id,
        u"name TEXT"_s,
        u"abbreviation TEXT"_s,
        u"sort_order INTEGER"_s,
        table_schema::createdAt,
        table_schema::updatedAt,
        table_schema::deletedAt,
        table_schema::recordVersion,
    }) % u";"_s;
}

QList<CodeTypes> SuppliersTableProvider::selectAll(SQLite::Database &connection)
{
    return table_access::logged(provider, "selectAll", [&] {
        return table_access::selectAll(connection, u"SELECT * FROM suppliers"_s, {}, SuppliersRow::read);
    });
}

CodeTypes SuppliersTableProvider::transSelect(DbTransaction &transaction, qint64 id)
{
    return table_access::logged(provider, "transSelect", [&] {
        return table_access::selectOne(transaction.database(), u"SELECT * FROM suppliers WHERE id = ?"_s,
                                       {sql_value::formatInteger(id)}, SuppliersRow::read);
    });
}

QList<CodeTypes> SuppliersTableProvider::transSelectSupplier(DbTransaction &transaction, const QString &name)
{
    return table_access::logged(provider, "transSelectSupplier", [&] {
        // The operator and placeholder come from likeContaining and the argument from containing,
        // so the two must be changed together.
        return table_access::selectAll(transaction.database(),
                                       u"SELECT * FROM suppliers WHERE name"_s % QLatin1StringView(sql_value::likeContaining),
                                       {sql_value::containing(name)}, SuppliersRow::read);
    });
}

bool SuppliersTableProvider::transHasName(DbTransaction &transaction, const QString &name)
{
    return table_access::logged(provider, "transHasName", [&] {
        // Only the existence of a row matters: the reader ignores the row and returns true, and
        // LIMIT 1 stops at the first match. The list thus holds zero or one entry. The comparison
        // is exact, so "ACME" does not find "Acme".
        return !table_access::selectAll(transaction.database(), u"SELECT 1 FROM suppliers WHERE name = ? LIMIT 1"_s,
                                        {name}, [](SQLite::Statement &) { return true; })
                    .isEmpty();
    });
}

CodeTypes SuppliersTableProvider::transInsert(DbTransaction &transaction, const CodeTypeInsertOrder &order)
{
    return table_access::logged(provider, "transInsert", [&] {
        const RowStamp stamp = RowStamp::forInsert();
        // The leading 0 is only a filler for the id, since toMapInsert does not write it and
        // SQLite assigns the real one. Sort order and record version start at 0.
        const CodeTypes row {0, order.name, order.abbreviation, 0, stamp.createdAt, stamp.updatedAt, std::nullopt, 0};
        const qint64 id = table_access::insert(transaction.database(), u"suppliers"_s, SuppliersRow::toMapInsert(row));
        return transSelect(transaction, id);
    });
}

void SuppliersTableProvider::remove(SQLite::Database &connection, qint64 id)
{
    // The row is removed for good, not marked through deleted_at. An unknown id deletes nothing
    // and raises no error.
    table_access::logged(provider, "delete", [&] {
        table_access::execute(connection, u"DELETE FROM suppliers WHERE id = ?"_s, {sql_value::formatInteger(id)});
    });
}

} // namespace hozonix
