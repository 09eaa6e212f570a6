/*
 * Defines the data for creating and changing electric files, and the stored row that combines such
 * data with an id and a stamp.
 */
#pragma once

#include "domain/entities/electric_file.h"
#include "row_stamp.h"

namespace hozonix {

struct ElectricFilesInsertOrder
{
    qint64 groupId = 0;
    QString archiveFilename;
    qint64 isTrash = 0;
};

struct ElectricFilesUpdateOrder
{
    qint64 id = 0;
    qint64 groupId = 0;
    QString archiveFilename;
    qint64 isTrash = 0;
};

// A row of electric_files.
struct ElectricFiles
{
    // Empty until the database has assigned an id; toMap requires it.
    std::optional<qint64> id;
    qint64 groupId = 0;
    QString archiveFilename;
    qint64 isTrash = 0;
    RowStamp stamp;

    static ElectricFiles read(SQLite::Statement &row);
    sql_value::ColumnValues toMapInsert() const;
    sql_value::ColumnValues toMap() const;
    ElectricFile toDomain() const;
};

} // namespace hozonix
