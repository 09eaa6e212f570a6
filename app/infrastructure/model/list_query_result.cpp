#include "list_query_result.h"

#include "infrastructure/database/sql_value.h"

#include <SQLiteCpp/Statement.h>

namespace hozonix {

ListQueryResult ListQueryResult::read(SQLite::Statement &row)
{
    return {
        sql_value::integer(row.getColumn("electric_file_id")),
        sql_value::optionalInteger(row.getColumn("group_id")),
        sql_value::text(row.getColumn("group_name")),
        sql_value::integer(row.getColumn("archive_id")),
        sql_value::integer(row.getColumn("archive_no")),
        sql_value::text(row.getColumn("item_name")),
        sql_value::text(row.getColumn("suppliers_name")),
        sql_value::time(row.getColumn("trading_date")),
        sql_value::integer(row.getColumn("money")),
        sql_value::integer(row.getColumn("document_type_id")),
        sql_value::text(row.getColumn("document_type_append_name")),
        sql_value::text(row.getColumn("remarks")),
        sql_value::time(row.getColumn("created_at")),
        sql_value::time(row.getColumn("updated_at")),
    };
}

} // namespace hozonix
