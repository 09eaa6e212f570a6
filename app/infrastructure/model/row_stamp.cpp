/*
 * Produces and transports the four bookkeeping columns of a row. A row's stamp starts at version
 * 0, and each update derives the next one from the stamp that was read.
 */
#include "row_stamp.h"

#include "utilities/clock.h"

#include <SQLiteCpp/Statement.h>

using namespace Qt::StringLiterals;

namespace hozonix {

RowStamp RowStamp::forInsert()
{
    const QDateTime now = Clock::now();
    return {now, now, std::nullopt, 0};
}

RowStamp RowStamp::read(SQLite::Statement &row)
{
    return {sql_value::time(row.getColumn("created_at")), sql_value::time(row.getColumn("updated_at")),
            sql_value::optionalTime(row.getColumn("deleted_at")), sql_value::integer(row.getColumn("record_version"))};
}

// The deletion time is not carried over: version 3 with a deletion time becomes version 4 without
// one.
RowStamp RowStamp::forUpdate() const
{
    return {createdAt, Clock::now(), std::nullopt, recordVersion + 1};
}

void RowStamp::appendTo(sql_value::ColumnValues &values) const
{
    values.append({u"created_at"_s, sql_value::formatTime(createdAt)});
    values.append({u"updated_at"_s, sql_value::formatTime(updatedAt)});
    values.append({u"deleted_at"_s, sql_value::formatDeletedAt(deletedAt)});
    values.append({u"record_version"_s, sql_value::formatInteger(recordVersion)});
}

} // namespace hozonix
