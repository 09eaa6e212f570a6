#pragma once

#include "sqlite_connection.h"

#include <SQLiteCpp/Transaction.h>

namespace hozonix {

// One write transaction of a service on the main database. The operations of the table
// providers whose names start with "trans" take it, so they cannot run outside one. Rolled back
// unless committed.
class DbTransaction
{
public:
    explicit DbTransaction(SqliteConnection &connection);

    SQLite::Database &database() { return m_database; }
    void commit() { m_transaction.commit(); }

private:
    SQLite::Database &m_database;
    SQLite::Transaction m_transaction;
};

} // namespace hozonix
