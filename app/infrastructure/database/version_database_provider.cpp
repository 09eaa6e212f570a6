/*
 * Gives the version databases their file name, folders and table. The live and the restore variant
 * differ in their folder and in what a new database contains.
 */
#include "version_database_provider.h"

#include "utilities/utility_file_access.h"
#include "utilities/utility_package_info.h"

using namespace Qt::StringLiterals;

namespace hozonix {

QString VersionDatabaseProvider::databaseName() const
{
    return u"hozonix_version.db"_s;
}

void VersionDatabaseProvider::createDatabase(SQLite::Database &database, int)
{
    database.exec(VersionTableProvider::createTableQuery().toStdString());
}

QString HozonixVersionDatabaseProvider::getLocalPath() const
{
    return UtilityFileAccess::resolve(u"current\\db"_s);
}

void HozonixVersionDatabaseProvider::createDatabase(SQLite::Database &database, int version)
{
    // The base class creates the version table, so it must run before the insert below, which
    // writes the first row.
    VersionDatabaseProvider::createDatabase(database, version);
    versionTable().insert(database, {UtilityPackageInfo::version(), UtilityPackageInfo::buildNumber()});
}

QString RestoreVersionDatabaseProvider::getLocalPath() const
{
    return UtilityFileAccess::resolve(u"restore\\db"_s);
}

} // namespace hozonix
