#pragma once

#include "domain/entities/physical_file.h"
#include "row_stamp.h"

namespace hozonix {

struct PhysicalFilesInsertOrder
{
    qint64 electricFileId = 0;
    qint64 filetypeId = 0;
    QString originalFilename;
    QString saveFilename;
};

// A row of physical_files: one stored file of a document.
struct PhysicalFiles
{
    std::optional<qint64> id;
    PhysicalFilesInsertOrder values;
    RowStamp stamp;

    static PhysicalFiles read(SQLite::Statement &row);
    sql_value::ColumnValues toMapInsert() const;
    PhysicalFile toDomain() const;
};

} // namespace hozonix
