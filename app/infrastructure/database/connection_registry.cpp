/*
 * Hands out shared connections keyed by absolute path, with one mutex guarding both the table and
 * the read-only flag. Opening holds that mutex throughout, including the run of prepare, so
 * prepare must not call back into the registry.
 */
#include "connection_registry.h"

#include "utilities/store_permissions.h"

#include <QFileInfo>

namespace hozonix {

ConnectionRegistry &ConnectionRegistry::instance()
{
    static ConnectionRegistry registry;
    return registry;
}

std::shared_ptr<SqliteConnection> ConnectionRegistry::open(const QString &filePath, const Prepare &prepare)
{
    const QString key = QFileInfo(filePath).absoluteFilePath();
    std::lock_guard lock(m_mutex);
    // An entry whose connection was closed elsewhere counts as missing; the insert below then
    // replaces it.
    if (const auto found = m_connections.constFind(key); found != m_connections.cend() && (*found)->isOpen())
        return *found;

    const int access = m_readOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE;
    auto database = std::make_unique<CachingDatabase>(key.toStdString(), access | SQLite::OPEN_FULLMUTEX);
    // Set before prepare, so that its statements wait for another process's lock too.
    database->setBusyTimeout(busyTimeoutMs);
    if (!m_readOnly) {
        // Before anything is written: the journal and WAL files that SQLite makes take this mode.
        store_permissions::restrictFile(key);
        prepare(*database);
    }
    auto connection = std::make_shared<SqliteConnection>(key, std::move(database));
    // Reached only when prepare succeeded, so a half-prepared file is never found by others.
    m_connections.insert(key, connection);
    return connection;
}

void ConnectionRegistry::setReadOnly(bool readOnly)
{
    // Affects only files opened later; connections already in the table keep their access mode.
    std::lock_guard lock(m_mutex);
    m_readOnly = readOnly;
}

bool ConnectionRegistry::readOnly() const
{
    std::lock_guard lock(m_mutex);
    return m_readOnly;
}

std::shared_ptr<SqliteConnection> ConnectionRegistry::find(const QString &filePath)
{
    const QString key = QFileInfo(filePath).absoluteFilePath();
    std::lock_guard lock(m_mutex);
    if (const auto found = m_connections.constFind(key); found != m_connections.cend() && (*found)->isOpen())
        return *found;
    return nullptr;
}

void ConnectionRegistry::closeAll()
{
    std::lock_guard lock(m_mutex);
    // Closed explicitly because callers may still hold the shared pointer, and clearing the table
    // alone would then leave the file open.
    for (const auto &connection : std::as_const(m_connections))
        connection->close();
    m_connections.clear();
}

void ConnectionRegistry::closeUnder(const QString &folder)
{
    // The slash keeps neighbours out: closing /a/data must not touch /a/data2/x.db.
    const QString prefix = QFileInfo(folder).absoluteFilePath() + QLatin1Char('/');
    std::lock_guard lock(m_mutex);
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        if (it.key().startsWith(prefix)) {
            (*it)->close();
            it = m_connections.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace hozonix
