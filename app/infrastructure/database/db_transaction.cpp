#include "db_transaction.h"

namespace hozonix {

// IMMEDIATE takes the write lock at the start, so a transaction never fails half-way for want of it.
DbTransaction::DbTransaction(SqliteConnection &connection)
    : m_database(connection.database())
    , m_transaction(m_database, SQLite::TransactionBehavior::IMMEDIATE)
{
}

} // namespace hozonix
