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

    // The open connection of the file, or a new one. A new connection runs `prepare` first;
    // when that throws, the file is closed again and the error passes on.
    std::shared_ptr<SqliteConnection> open(const QString &filePath, const Prepare &prepare);
    // The open connection of the file, or nullptr.
    std::shared_ptr<SqliteConnection> find(const QString &filePath);
    // Closes every connection, or those of the files inside a folder.
    void closeAll();
    void closeUnder(const QString &folder);

private:
    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<SqliteConnection>> m_connections;
};

} // namespace hozonix
