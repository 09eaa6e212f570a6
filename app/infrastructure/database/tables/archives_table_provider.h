#pragma once

#include "infrastructure/database/db_transaction.h"
#include "infrastructure/model/archives_row.h"

#include <QList>

namespace hozonix {

// Access to the table "archives".
class ArchivesTableProvider
{
public:
    static QString createTableQuery();

    QList<Archives> selectByElectricFileId(SQLite::Database &connection, qint64 electricFileId);
    QList<Archives> transSelectByElectricFileId(DbTransaction &transaction, qint64 electricFileId);
    // The document's information record number 1.
    Archives selectOneRecord(SQLite::Database &connection, qint64 electricFileId);
    // The documents with a record of this supplier, trading date and amount, oldest first.
    QList<qint64> electricFileIdsWithRecord(SQLite::Database &connection, const QString &suppliersName,
                                            const QDateTime &tradingDate, qint64 money);
    Archives transSelect(DbTransaction &transaction, qint64 id);
    Archives transInsert(DbTransaction &transaction, const ArchivesInsertOrder &order);
    Archives transUpdate(DbTransaction &transaction, const ArchivesUpdateOrder &order);
    void transDelete(DbTransaction &transaction, qint64 id);
};

} // namespace hozonix
