#pragma once

#include "infrastructure/database/version_database_provider.h"
#include "version_status.h"

namespace hozonix {

struct VersionDetail
{
    qint64 major = 0;
    qint64 minor = 0;
    qint64 patch = 0;
    qint64 build = 0;
};

// Compares the running program with the newest version recorded beside the data, and records
// the running version. Made for one check and dropped afterwards.
class VersionService
{
public:
    VersionStatus databaseVersionCheck(DbSelect select);
    // Records the running version beside the live data, or beside a restored set before it goes live.
    void setVersion(DbSelect select = DbSelect::mydb);
    Version getHozonixVersion();
    Version getRestoreVersion();

    static VersionDetail _versionConvert(const QString &version, const QString &buildNo);
    static VersionStatus _versionDiff(const VersionDetail &running, const VersionDetail &recorded);

private:
    HozonixVersionDatabaseProvider m_hozonixVersionDatabase;
    RestoreVersionDatabaseProvider m_restoreVersionDatabase;
};

} // namespace hozonix
