/*
 * Guards one open database with a mutex, so that checking, handing out and closing it happen one
 * at a time.
 */
#include "sqlite_connection.h"

#include "utilities/error_text.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace hozonix {

SqliteConnection::SqliteConnection(QString path, std::unique_ptr<CachingDatabase> database)
    : m_path(std::move(path))
    , m_database(std::move(database))
{
}

bool SqliteConnection::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_database != nullptr;
}

SQLite::Database &SqliteConnection::database()
{
    std::lock_guard lock(m_mutex);
    if (!m_database)
        throw runtimeError(u"データベースは閉じられています："_s % m_path);
    return *m_database;
}

void SqliteConnection::close()
{
    std::lock_guard lock(m_mutex);
    // ~CachingDatabase waits here for statements in use, and isOpen() and database() wait with it.
    m_database.reset();
}

} // namespace hozonix
