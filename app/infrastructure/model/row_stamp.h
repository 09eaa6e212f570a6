#pragma once

#include "infrastructure/database/sql_value.h"

#include <QDateTime>

#include <optional>

namespace SQLite {
class Statement;
}

namespace hozonix {

// The columns every table ends with: created_at, updated_at, deleted_at, record_version.
struct RowStamp
{
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt; // absent: written as "9999-12-31 23:59:59"
    qint64 recordVersion = 0;

    // A new row: created and updated now, version 0.
    static RowStamp forInsert();
    static RowStamp read(SQLite::Statement &row);
    // The stamp of this stored row's next version: creation kept, updated now, version + 1.
    RowStamp forUpdate() const;
    void appendTo(sql_value::ColumnValues &values) const;
};

} // namespace hozonix
