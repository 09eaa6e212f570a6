/*
 * Maps rows of groups and suppliers to their structs and back to column lists. Groups carries its
 * own id and stamp and can become a domain entity, while suppliers are read into the flat
 * CodeTypes, so their stamp is unpacked on reading and rebuilt on writing.
 */
#include "groups_row.h"

#include "domain_conversion.h"

#include <SQLiteCpp/Statement.h>

using namespace Qt::StringLiterals;

namespace hozonix {

Groups Groups::read(SQLite::Statement &row)
{
    return {sql_value::optionalInteger(row.getColumn("id")), sql_value::text(row.getColumn("name")),
            RowStamp::read(row)};
}

sql_value::ColumnValues Groups::toMapInsert() const
{
    sql_value::ColumnValues values {{u"name"_s, name}};
    stamp.appendTo(values);
    return values;
}

sql_value::ColumnValues Groups::toMap() const
{
    // The id must be present, otherwise value() throws.
    return sql_value::ColumnValues {{u"id"_s, sql_value::formatInteger(id.value())}} + toMapInsert();
}

Group Groups::toDomain() const
{
    Group group;
    group.id = optionalValue<GroupId>(id);
    group.name = GroupName(name);
    applyStamp(group, stamp);
    return group;
}

CodeTypes SuppliersRow::read(SQLite::Statement &row)
{
    // Read once up front, because its four parts go into separate fields below.
    const RowStamp stamp = RowStamp::read(row);
    return {sql_value::integer(row.getColumn("id")),
            sql_value::text(row.getColumn("name")),
            sql_value::text(row.getColumn("abbreviation")),
            sql_value::integer(row.getColumn("sort_order")),
            stamp.createdAt,
            stamp.updatedAt,
            stamp.deletedAt,
            stamp.recordVersion};
}

sql_value::ColumnValues SuppliersRow::toMapInsert(const CodeTypes &supplier)
{
    // The supplier's id is not written, so whatever value it holds has no effect on the insert.
    sql_value::ColumnValues values {
        {u"name"_s, supplier.name},
        {u"abbreviation"_s, supplier.abbreviation},
        {u"sort_order"_s, sql_value::formatInteger(supplier.sortOrder)},
    };
    RowStamp {supplier.createdAt, supplier.updatedAt, supplier.deletedAt, supplier.recordVersion}.appendTo(values);
    return values;
}

} // namespace hozonix
