#include "groups_table_provider.h"

#include "table_schema.h"

namespace hozonix {

QString GroupsTableProvider::createTableQuery()
{
    return table_schema::createTable(QStringLiteral("groups"), {
        table_schema::id,
        QStringLiteral("name TEXT"),
        table_schema::createdAt,
        table_schema::updatedAt,
        table_schema::deletedAt,
        table_schema::recordVersion,
    }) % QStringLiteral(";");
}

} // namespace hozonix
