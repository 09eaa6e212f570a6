#include "database_provider.h"

#include "connection_registry.h"
#include "utilities/data_folders.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace hozonix {

std::shared_ptr<SqliteConnection> DatabaseProvider::database(const PreparationProgress &progress)
{
    if (m_connection && m_connection->isOpen())
        return m_connection;
    // Opened already by another provider of the file: the checks below were made then.
    if ((m_connection = ConnectionRegistry::instance().find(filePath())))
        return m_connection;
    if (belongsToLiveData() && DataFolders::liveDataAwaitRecovery())
        throw runtimeError(u"前回のリストアが途中で終わっています。ソフトを再起動してデータを復旧してください。"_s);
    const bool readOnly = ConnectionRegistry::instance().readOnly();
    if (readOnly && !QFileInfo::exists(filePath()))
        throw runtimeError(u"データベースがありません："_s % QDir::toNativeSeparators(filePath()));
    const QString directory = readOnly ? getLocalPath() : UtilityFileAccess::createDirectory(getLocalPath());
    m_connection = ConnectionRegistry::instance().open(QDir(directory).filePath(databaseName()),
                                                       [this, &progress](SQLite::Database &db) { prepare(db, progress); });
    return m_connection;
}

QString DatabaseProvider::filePath() const
{
    return QDir(getLocalPath()).filePath(databaseName());
}

void DatabaseProvider::backupTo(const QString &targetFile)
{
    const auto connection = database();
    {
        SQLite::Database target(targetFile.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        SQLite::Backup backup(target, connection->database());
        backup.executeStep(-1);
    }
    QFile written(targetFile);
    if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
        throw runtimeError(u"データベースの複製を書き込めません："_s % QDir::toNativeSeparators(targetFile));
}

// Brings a freshly opened file to the program's schema inside one exclusive transaction.
// A file written by a newer schema is left exactly as it is: rewriting its version number
// would make the newer program run its own upgrade a second time.
void DatabaseProvider::prepare(SQLite::Database &database, const PreparationProgress &progress)
{
    const int stored = database.execAndGet("PRAGMA user_version;").getInt();
    if (stored > schemaVersion)
        return;
    if (stored == schemaVersion) {
        ensureExtras(database, progress);
        return;
    }

    SQLite::Transaction transaction(database, SQLite::TransactionBehavior::EXCLUSIVE);
    if (stored == 0)
        createDatabase(database, schemaVersion);
    else
        upgradeDatabase(database, stored, schemaVersion);
    database.exec("PRAGMA user_version = " + std::to_string(schemaVersion) + ";");
    transaction.commit();
    ensureExtras(database, progress);
    qCDebug(lcDb) << "DatabaseProvider.database prepared" << databaseName() << "from version" << stored;
}

// A data folder that cannot be written (read-only media) can still be read: what cannot be made
// here is logged, and a change that needs it fails with its own message.
void DatabaseProvider::ensureExtras(SQLite::Database &database, const PreparationProgress &progress)
{
    ensureIndexes(database);
    try {
        ensureSideTables(database, progress);
    } catch (const SQLite::Exception &error) {
        qCWarning(lcDb).noquote() << u"DatabaseProvider.ensureSideTables error -> ["_s
                                         % QString::fromUtf8(error.what()) % u"]"_s;
    }
}

// An index that cannot be made (a read-only data folder) only costs speed, never the data.
void DatabaseProvider::ensureIndexes(SQLite::Database &database)
{
    for (const QString &query : indexQueries()) {
        try {
            database.exec(query.toStdString());
        } catch (const SQLite::Exception &error) {
            qCDebug(lcDb).noquote() << u"DatabaseProvider.ensureIndexes error -> ["_s % QString::fromUtf8(error.what())
                                           % u"]"_s;
        }
    }
}

void DatabaseProvider::upgradeDatabase(SQLite::Database &database, int oldVersion, int newVersion)
{
    for (int version = oldVersion + 1; version <= newVersion; ++version) {
        const auto found = m_migrations.constFind(QString::number(version));
        if (found == m_migrations.cend())
            throw runtimeError(u"データベースを更新する手順がありません: version "_s % QString::number(version));
        for (const QString &statement : *found)
            database.exec(statement.toStdString());
    }
}

} // namespace hozonix
