#include "physical_files_table_provider.h"

#include "table_schema.h"

namespace hozonix {

QString PhysicalFilesTableProvider::createTableQuery()
{
    return table_schema::createTable(QStringLiteral("physical_files"), {
        table_schema::id,
        QStringLiteral("electric_file_id INTEGER"),
        QStringLiteral("filetype_id INTEGER"),
        QStringLiteral("original_filename TEXT"),
        QStringLiteral("save_filename TEXT"),
        table_schema::createdAt,
        table_schema::updatedAt,
        table_schema::deletedAt,
        table_schema::recordVersion,
        table_schema::electricFileForeignKey,
    }) % QStringLiteral(";");
}

} // namespace hozonix
