#pragma once

#include "infrastructure/database/db_transaction.h"
#include "infrastructure/model/groups_row.h"

#include <QList>

namespace hozonix {

// Access to the table "suppliers", the remembered supplier names.
class SuppliersTableProvider
{
public:
    static QString createTableQuery();

    QList<CodeTypes> selectAll(SQLite::Database &connection);
    CodeTypes transSelect(DbTransaction &transaction, qint64 id);
    // Every remembered name that contains the name (SQLite's LIKE: ASCII case ignored, and a
    // "%" or "_" in the name acts as a wildcard).
    QList<CodeTypes> transSelectSupplier(DbTransaction &transaction, const QString &name);
    // Whether a supplier with exactly this name is remembered (answered through an index).
    bool transHasName(DbTransaction &transaction, const QString &name);
    CodeTypes transInsert(DbTransaction &transaction, const CodeTypeInsertOrder &order);
    void remove(SQLite::Database &connection, qint64 id);
};

} // namespace hozonix
