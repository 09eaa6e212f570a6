#include "suppliers_table_provider.h"

#include "table_schema.h"

namespace hozonix {

QString SuppliersTableProvider::createTableQuery()
{
    return table_schema::createTable(QStringLiteral("suppliers"), {
        table_schema::id,
        QStringLiteral("name TEXT"),
        QStringLiteral("abbreviation TEXT"),
        QStringLiteral("sort_order INTEGER"),
        table_schema::createdAt,
        table_schema::updatedAt,
        table_schema::deletedAt,
        table_schema::recordVersion,
    }) % QStringLiteral(";");
}

} // namespace hozonix
