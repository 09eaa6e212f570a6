#pragma once

#include "database_provider.h"
#include "version_table_provider.h"

namespace hozonix {

// A version database: the record of program versions that have used a data tree.
class VersionDatabaseProvider : public DatabaseProvider
{
public:
    QString databaseName() const override;
    VersionTableProvider &versionTable() { return m_versionTable; }

protected:
    void createDatabase(SQLite::Database &database, int version) override;

private:
    VersionTableProvider m_versionTable;
};

// current\db\hozonix_version.db, the data in use. A new one records the running version.
class HozonixVersionDatabaseProvider : public VersionDatabaseProvider
{
public:
    QString getLocalPath() const override;

protected:
    void createDatabase(SQLite::Database &database, int version) override;
};

// restore\db\hozonix_version.db, an unpacked backup during a restore. A new one stays empty.
class RestoreVersionDatabaseProvider : public VersionDatabaseProvider
{
public:
    QString getLocalPath() const override;

protected:
    bool belongsToLiveData() const override { return false; }
};

} // namespace hozonix
