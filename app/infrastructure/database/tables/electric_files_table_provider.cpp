#include "electric_files_table_provider.h"

#include "table_schema.h"

namespace hozonix {

QString ElectricFilesTableProvider::createTableQuery()
{
    return table_schema::createTable(QStringLiteral("electric_files"), {
        table_schema::id,
        QStringLiteral("group_id INTEGER"),
        QStringLiteral("archive_filename TEXT"),
        QStringLiteral("is_trash INTEGER"),
        table_schema::createdAt,
        table_schema::updatedAt,
        table_schema::deletedAt,
        table_schema::recordVersion,
    }) % QStringLiteral(";");
}

} // namespace hozonix
