#include "list_query_result.h"

#include "infrastructure/database/sql_value.h"

#include <SQLiteCpp/Statement.h>

namespace hozonix {

// By position: the select list is the program's own (list_query::baseSelect), and a list row is read
// often enough that looking each column up by name would cost more than everything else.
ListQueryResult ListQueryResult::read(SQLite::Statement &row)
{
    return {
        sql_value::integer(row.getColumn(0)),
        sql_value::optionalInteger(row.getColumn(1)),
        sql_value::text(row.getColumn(2)),
        sql_value::integer(row.getColumn(3)),
        sql_value::integer(row.getColumn(4)),
        sql_value::text(row.getColumn(5)),
        sql_value::text(row.getColumn(6)),
        sql_value::time(row.getColumn(7)),
        sql_value::integer(row.getColumn(8)),
        sql_value::integer(row.getColumn(9)),
        sql_value::text(row.getColumn(10)),
        sql_value::text(row.getColumn(11)),
        sql_value::time(row.getColumn(12)),
        sql_value::time(row.getColumn(13)),
    };
}

} // namespace hozonix
