#pragma once

#include "statement_cache.h"

#include <QString>

#include <memory>
#include <mutex>

namespace hozonix {

// One open database file, shared by every provider of that file. Closing it closes it for all
// holders; whoever uses it afterwards gets an error instead of a stale handle.
class SqliteConnection
{
public:
    SqliteConnection(QString path, std::unique_ptr<CachingDatabase> database);

    QString path() const { return m_path; }
    bool isOpen() const;
    SQLite::Database &database();
    void close();

private:
    QString m_path;
    mutable std::mutex m_mutex;
    std::unique_ptr<CachingDatabase> m_database;
};

} // namespace hozonix
