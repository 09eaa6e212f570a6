#pragma once

#include "domain/entities/archive.h"
#include "row_stamp.h"

namespace hozonix {

struct ArchivesInsertOrder
{
    qint64 electricFileId = 0;
    qint64 archiveNo = 0;
    qint64 documentTypeId = 0;
    std::optional<QString> documentTypeAppendName;
    std::optional<QString> itemName;
    std::optional<QString> denpyoNo;
    QDateTime tradingDate;
    QString suppliersName;
    qint64 money = 0;
    std::optional<QString> remarks;
};

struct ArchivesUpdateOrder
{
    qint64 id = 0;
    ArchivesInsertOrder values;
};

// A row of archives. The optional texts are written as "" when absent and read back as they are.
struct Archives
{
    std::optional<qint64> id;
    ArchivesInsertOrder values;
    RowStamp stamp;

    static Archives read(SQLite::Statement &row);
    sql_value::ColumnValues toMapInsert() const;
    sql_value::ColumnValues toMap() const;
    Archive toDomain() const;
};

} // namespace hozonix
