#pragma once

#include <QString>
#include <QStringList>

namespace hozonix::table_schema {

// Column clauses that every table of the program shares, written exactly as the stored
// schema must read so that databases stay interchangeable between installations.
inline const QString id = QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT");
inline const QString createdAt = QStringLiteral("created_at TIMESTAMP DEFAULT (datetime(CURRENT_TIMESTAMP,'localtime'))");
inline const QString updatedAt = QStringLiteral("updated_at TIMESTAMP DEFAULT (datetime(CURRENT_TIMESTAMP,'localtime'))");
inline const QString deletedAt = QStringLiteral("deleted_at TIMESTAMP DEFAULT (datetime('9999-12-31 23:59:59'))");
inline const QString recordVersion = QStringLiteral("record_version INTEGER");
inline const QString electricFileForeignKey =
    QStringLiteral("foreign key (electric_file_id) references electric_files(id)");

inline QString createTable(const QString &table, const QStringList &clauses)
{
    return QStringLiteral("CREATE TABLE ") % table % QStringLiteral(" (") % clauses.join(QStringLiteral(", "))
        % QStringLiteral(")");
}

} // namespace hozonix::table_schema
