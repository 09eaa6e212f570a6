/*
 * Carries electric file rows from a SQLite result to a writable column list or to the ElectricFile
 * entity. The stamp columns are left to RowStamp in both directions.
 */
#include "electric_files_row.h"

#include "domain_conversion.h"

#include <SQLiteCpp/Statement.h>

using namespace Qt::StringLiterals;

namespace hozonix {

ElectricFiles ElectricFiles::read(SQLite::Statement &row)
{
    // Values fill the fields in their declared order, so this list must follow the struct.
    return {sql_value::optionalInteger(row.getColumn("id")), sql_value::integer(row.getColumn("group_id")),
            sql_value::text(row.getColumn("archive_filename")), sql_value::integer(row.getColumn("is_trash")),
            RowStamp::read(row)};
}

sql_value::ColumnValues ElectricFiles::toMapInsert() const
{
    sql_value::ColumnValues values {
        {u"group_id"_s, sql_value::formatInteger(groupId)},
        {u"archive_filename"_s, archiveFilename},
        {u"is_trash"_s, sql_value::formatInteger(isTrash)},
    };
    stamp.appendTo(values);
    return values;
}

sql_value::ColumnValues ElectricFiles::toMap() const
{
    // Calling this without an id throws, because value() does not accept an empty optional; rows
    // to be inserted use toMapInsert.
    return sql_value::ColumnValues {{u"id"_s, sql_value::formatInteger(id.value())}} + toMapInsert();
}

ElectricFile ElectricFiles::toDomain() const
{
    ElectricFile file;
    file.id = optionalValue<ElectricFileId>(id);
    file.groupId = GroupId(groupId);
    file.archiveFilename = ElectricFileArchiveFilename(archiveFilename);
    file.isTrash = ElectricFileIsTrash(isTrash);
    applyStamp(file, stamp);
    return file;
}

} // namespace hozonix
