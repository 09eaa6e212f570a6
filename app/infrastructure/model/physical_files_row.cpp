/*
 * Carries one stored-file row between SQLite and the domain. Reading picks columns by name, the
 * insert map lists the columns to write, and the domain conversion wraps the same values in the
 * domain's types. The created, updated, deleted and version columns are left to the stamp helpers
 * in all three directions.
 */
#include "physical_files_row.h"

#include "domain_conversion.h"

#include <SQLiteCpp/Statement.h>

using namespace Qt::StringLiterals;

namespace hozonix {

PhysicalFiles PhysicalFiles::read(SQLite::Statement &row)
{
    PhysicalFilesInsertOrder values {
        sql_value::integer(row.getColumn("electric_file_id")),
        sql_value::integer(row.getColumn("filetype_id")),
        sql_value::text(row.getColumn("original_filename")),
        sql_value::text(row.getColumn("save_filename")),
    };
    return {sql_value::optionalInteger(row.getColumn("id")), std::move(values), RowStamp::read(row)};
}

// The id is left out, so a row that was read and is written through this map does not carry its
// old id along.
sql_value::ColumnValues PhysicalFiles::toMapInsert() const
{
    sql_value::ColumnValues columns {
        {u"electric_file_id"_s, sql_value::formatInteger(values.electricFileId)},
        {u"filetype_id"_s, sql_value::formatInteger(values.filetypeId)},
        {u"original_filename"_s, values.originalFilename},
        {u"save_filename"_s, values.saveFilename},
    };
    stamp.appendTo(columns);
    return columns;
}

PhysicalFile PhysicalFiles::toDomain() const
{
    PhysicalFile file;
    file.id = optionalValue<PhysicalFileId>(id);
    file.electricFileId = ElectricFileId(values.electricFileId);
    file.fileTypeId = FileTypeId(values.filetypeId);
    file.originalFilename = PhysicalFileOriginalFilename(values.originalFilename);
    file.saveFilename = PhysicalFileSaveFilename(values.saveFilename);
    applyStamp(file, stamp);
    return file;
}

} // namespace hozonix
