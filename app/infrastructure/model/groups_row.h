#pragma once

#include "domain/entities/code_types.h"
#include "domain/entities/group.h"
#include "row_stamp.h"

namespace hozonix {

struct GroupsInsertOrder
{
    QString name;
};

struct GroupsUpdateOrder
{
    qint64 id = 0;
    QString name;
};

// A row of groups.
struct Groups
{
    std::optional<qint64> id;
    QString name;
    RowStamp stamp;

    static Groups read(SQLite::Statement &row);
    sql_value::ColumnValues toMapInsert() const;
    sql_value::ColumnValues toMap() const;
    Group toDomain() const;
};

struct CodeTypeInsertOrder
{
    QString name;
    QString abbreviation;
};

// A row of suppliers, read in the shape of a code-list entry.
struct SuppliersRow
{
    static CodeTypes read(SQLite::Statement &row);
    static sql_value::ColumnValues toMapInsert(const CodeTypes &supplier);
};

} // namespace hozonix
