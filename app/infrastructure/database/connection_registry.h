#pragma once

#include "sqlite_connection.h"

#include <QHash>

#include <functional>
#include <memory>
#include <mutex>

namespace hozonix {

// The process-wide list of open database files: at most one connection per absolute path.
class ConnectionRegistry
{
public:
    using Prepare = std::function<void(SQLite::Database &)>;

    static ConnectionRegistry &instance();

    // How long a statement waits for another process's lock (the command-line program reading
    // while the window writes, or the other way round) before it fails as busy.
    static constexpr int busyTimeoutMs = 10000;

    // A process that only reads the store (the command-line program) opens every file read-only
    // and as it is: nothing is created, upgraded or added, and `prepare` is not run.
    void setReadOnly(bool readOnly);
    bool readOnly() const;

    // The open connection of the file, or a new one. A new connection runs `prepare` first;
    // when that throws, the file is closed again and the error passes on.
    std::shared_ptr<SqliteConnection> open(const QString &filePath, const Prepare &prepare);
    // The open connection of the file, or nullptr.
    std::shared_ptr<SqliteConnection> find(const QString &filePath);
    // Closes every connection, or those of the files inside a folder.
    void closeAll();
    void closeUnder(const QString &folder);

private:
    mutable std::mutex m_mutex;
    bool m_readOnly = false;
    QHash<QString, std::shared_ptr<SqliteConnection>> m_connections;
};

} // namespace hozonix
