#pragma once

#include "infrastructure/database/db_transaction.h"
#include "infrastructure/model/electric_files_row.h"

#include <QList>

namespace hozonix {

// Access to the table "electric_files".
class ElectricFilesTableProvider
{
public:
    static QString createTableQuery();

    ElectricFiles select(SQLite::Database &connection, qint64 id);
    // Whether the store holds any document (in the trash or not).
    bool any(SQLite::Database &connection);
    ElectricFiles transSelect(DbTransaction &transaction, qint64 id);
    QList<ElectricFiles> selectByGroupId(SQLite::Database &connection, qint64 groupId);
    QList<ElectricFiles> transSelectByGroupId(DbTransaction &transaction, qint64 groupId);
    // Documents in no group and not in the trash.
    QList<ElectricFiles> selectWithoutGroup(SQLite::Database &connection);
    ElectricFiles transInsert(DbTransaction &transaction, const ElectricFilesInsertOrder &order);
    ElectricFiles transUpdate(DbTransaction &transaction, const ElectricFilesUpdateOrder &order);
    ElectricFiles transUpdateGroupId(DbTransaction &transaction, qint64 id, qint64 groupId);
    // Puts every document of the group into no group; returns the updated rows.
    QList<ElectricFiles> transUpdateGroupIdClearByGroupId(DbTransaction &transaction, qint64 groupId);
};

} // namespace hozonix
