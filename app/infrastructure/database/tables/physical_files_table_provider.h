#pragma once

#include "infrastructure/database/db_transaction.h"
#include "infrastructure/model/physical_files_row.h"

#include <QList>

namespace hozonix {

// Access to the table "physical_files".
class PhysicalFilesTableProvider
{
public:
    static QString createTableQuery();

    // Every stored file of the document, newest first.
    QList<PhysicalFiles> selectByElectricFileId(SQLite::Database &connection, qint64 electricFileId);
    PhysicalFiles transSelect(DbTransaction &transaction, qint64 id);
    PhysicalFiles transInsert(DbTransaction &transaction, const PhysicalFilesInsertOrder &order);
};

} // namespace hozonix
