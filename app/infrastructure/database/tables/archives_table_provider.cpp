#include "archives_table_provider.h"

#include "table_schema.h"

namespace hozonix {

// The pragma line belongs to the stored creation script; it runs inside the creation
// transaction, where SQLite ignores it.
QString ArchivesTableProvider::createTableQuery()
{
    return QStringLiteral("PRAGMA foreign_keys = ON;\n") % table_schema::createTable(QStringLiteral("archives"), {
        table_schema::id,
        QStringLiteral("electric_file_id INTEGER"),
        QStringLiteral("archive_no INTEGER"),
        QStringLiteral("document_type_id INTEGER"),
        QStringLiteral("document_type_append_name TEXT"),
        QStringLiteral("item_name TEXT"),
        QStringLiteral("denpyo_no TEXT"),
        QStringLiteral("trading_date TIMESTAMP DEFAULT (datetime('9999-12-31 23:59:59'))"),
        QStringLiteral("suppliers_name TEXT"),
        QStringLiteral("money INTEGER"),
        QStringLiteral("remarks TEXT"),
        table_schema::createdAt,
        table_schema::updatedAt,
        table_schema::deletedAt,
        table_schema::recordVersion,
        table_schema::electricFileForeignKey,
    }) % QStringLiteral(";");
}

} // namespace hozonix
