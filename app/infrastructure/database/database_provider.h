#pragma once

#include "preparation_progress.h"
#include "sqlite_connection.h"

#include <QMap>
#include <QStringList>

#include <memory>

namespace hozonix {

// A database file of the program: where it lies, how it is created and upgraded. The
// connection is opened on first use and then kept; all providers of one file share it.
class DatabaseProvider
{
public:
    // Schema version number as decimal text -> statements that reach it from the one below.
    using MigrationTable = QMap<QString, QStringList>;

    static constexpr int schemaVersion = 1;

    virtual ~DatabaseProvider() = default;

    // Opens the file on first use; `progress` hears of the one-time preparation that opening may
    // start (nobody does when the file is open already).
    std::shared_ptr<SqliteConnection> database(const PreparationProgress &progress = {});
    virtual QString getLocalPath() const = 0;
    virtual QString databaseName() const = 0;
    QString filePath() const;

    // Writes a consistent copy of the database to the file (SQLite's online backup), flushed
    // to disk. Nothing else writes while it runs: all data work is on one thread.
    void backupTo(const QString &targetFile);

protected:
    virtual void createDatabase(SQLite::Database &database, int version) = 0;
    // Indexes the program's look-ups need. Made on every open with IF NOT EXISTS, so a database made
    // by another installation gets them too; they change no table and no schema version.
    virtual QStringList indexQueries() const { return {}; }
    // Tables kept beside the defined ones, made (and filled for older data) on every open.
    virtual void ensureSideTables(SQLite::Database &, const PreparationProgress &) {}
    void upgradeDatabase(SQLite::Database &database, int oldVersion, int newVersion);

    // The live data root ("current") must not be made anew while an interrupted restore left the
    // live data in "temp".
    virtual bool belongsToLiveData() const { return true; }

private:
    void prepare(SQLite::Database &database, const PreparationProgress &progress);
    void ensureIndexes(SQLite::Database &database);
    void ensureExtras(SQLite::Database &database, const PreparationProgress &progress);

    std::shared_ptr<SqliteConnection> m_connection;
    // No schema change has been released yet.
    const MigrationTable m_migrations {};
};

} // namespace hozonix
