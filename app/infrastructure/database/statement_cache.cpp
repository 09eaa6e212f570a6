#include "statement_cache.h"

#include <sqlite3.h>

namespace hozonix {

namespace {

// The live caching connections by their SQLite handle, so a plain SQLite::Database reference
// can be recognised without a cast that might be wrong.
std::mutex liveMutex;
std::unordered_map<const sqlite3 *, CachingDatabase *> live;

} // namespace

CachingDatabase::CachingDatabase(const std::string &path, int flags)
    : SQLite::Database(path, flags)
{
    std::lock_guard lock(liveMutex);
    live.emplace(getHandle(), this);
}

CachingDatabase::~CachingDatabase()
{
    {
        std::lock_guard lock(liveMutex);
        live.erase(getHandle());
    }
    std::unique_lock lock(m_mutex);
    m_allBack.wait(lock, [this] { return m_inUse == 0; });
    m_idle.clear();
}

CachingDatabase *CachingDatabase::of(const SQLite::Database &database)
{
    std::lock_guard lock(liveMutex);
    const auto found = live.find(database.getHandle());
    return found == live.end() ? nullptr : found->second;
}

std::unique_ptr<SQLite::Statement> CachingDatabase::take(const std::string &sql)
{
    {
        std::lock_guard lock(m_mutex);
        ++m_inUse;
        if (auto found = m_idle.find(sql); found != m_idle.end())
            return std::move(m_idle.extract(found).mapped());
    }
    try {
        return std::make_unique<SQLite::Statement>(*this, sql);
    } catch (...) {
        giveBack(sql, nullptr);
        throw;
    }
}

// A statement that cannot be kept comes back as nullptr and is only counted.
void CachingDatabase::giveBack(const std::string &sql, std::unique_ptr<SQLite::Statement> statement)
{
    {
        std::lock_guard lock(m_mutex);
        if (statement)
            m_idle.try_emplace(sql, std::move(statement));
        --m_inUse;
    }
    m_allBack.notify_all();
}

CachedStatement::CachedStatement(SQLite::Database &database, const QString &sql)
    : m_owner(CachingDatabase::of(database))
    , m_sql(sql.toStdString())
    , m_statement(m_owner ? m_owner->take(m_sql) : std::make_unique<SQLite::Statement>(database, m_sql))
{
}

CachedStatement::~CachedStatement()
{
    if (!m_owner)
        return;
    // A statement that cannot be reset is finalized rather than kept.
    bool reusable = m_statement->tryReset() == SQLITE_OK;
    if (reusable) {
        try {
            m_statement->clearBindings();
        } catch (const SQLite::Exception &) {
            reusable = false;
        }
    }
    if (!reusable)
        m_statement.reset();
    m_owner->giveBack(m_sql, std::move(m_statement));
}

} // namespace hozonix
