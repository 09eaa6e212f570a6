#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace hozonix {

// A database connection that keeps the statements it has prepared. The program asks the same
// few questions again and again, and preparing a statement costs more than running most of them.
// The kept statements are finalized before the connection closes; closing waits for a statement
// that is in use on another thread to be given back.
class CachingDatabase : public SQLite::Database
{
public:
    CachingDatabase(const std::string &path, int flags);
    ~CachingDatabase();

    CachingDatabase(const CachingDatabase &) = delete;
    CachingDatabase &operator=(const CachingDatabase &) = delete;

    // The connection as a CachingDatabase, or nullptr for a connection opened some other way.
    static CachingDatabase *of(const SQLite::Database &database);

    // An object kept with the connection while it is open (what is known of its data, such as
    // the search's copy of the records), made on first use; gone with the connection.
    template<typename T>
    std::shared_ptr<T> kept()
    {
        std::lock_guard lock(m_mutex);
        std::shared_ptr<void> &slot = m_kept[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return std::static_pointer_cast<T>(slot);
    }

private:
    friend class CachedStatement;
    std::unique_ptr<SQLite::Statement> take(const std::string &sql);
    void giveBack(const std::string &sql, std::unique_ptr<SQLite::Statement> statement);

    std::mutex m_mutex;
    std::condition_variable m_allBack;
    int m_inUse = 0;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_idle;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_kept;
};

// A prepared statement for one use: the connection's kept one when it has it (and nobody is
// using it), otherwise a new one. When the use ends, also by an exception, the statement is reset
// (which ends its read) and its bindings are cleared before it goes back. Made from a plain
// connection, it is a statement of its own.
class CachedStatement
{
public:
    CachedStatement(SQLite::Database &database, const QString &sql);
    ~CachedStatement();

    CachedStatement(const CachedStatement &) = delete;
    CachedStatement &operator=(const CachedStatement &) = delete;

    SQLite::Statement &operator*() { return *m_statement; }
    SQLite::Statement *operator->() { return m_statement.get(); }

private:
    CachingDatabase *m_owner;
    std::string m_sql;
    std::unique_ptr<SQLite::Statement> m_statement;
};

} // namespace hozonix
