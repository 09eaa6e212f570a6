/*
 * Reads and writes the groups table on a connection the caller passes in; the provider holds no
 * state, and transDelete takes a transaction and runs on that transaction's database.
 */
#pragma once

#include "infrastructure/database/db_transaction.h"
#include "infrastructure/model/groups_row.h"

#include <QList>

namespace hozonix {

// Access to the table "groups".
class GroupsTableProvider
{
public:
    static QString createTableQuery();

    QList<Groups> selectAll(SQLite::Database &connection);
    Groups select(SQLite::Database &connection, qint64 id);
    Groups insert(SQLite::Database &connection, const GroupsInsertOrder &order);
    Groups update(SQLite::Database &connection, const GroupsUpdateOrder &order);
    void transDelete(DbTransaction &transaction, qint64 id);
};

} // namespace hozonix
