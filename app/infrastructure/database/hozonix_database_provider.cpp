#include "hozonix_database_provider.h"

#include "tables/archives_table_provider.h"
#include "tables/electric_files_table_provider.h"
#include "tables/groups_table_provider.h"
#include "tables/physical_files_table_provider.h"
#include "tables/suppliers_table_provider.h"
#include "utilities/utility_file_access.h"

using namespace Qt::StringLiterals;

namespace hozonix {

QString HozonixDatabaseProvider::getLocalPath() const
{
    return UtilityFileAccess::resolve(u"current\\db"_s);
}

QString HozonixDatabaseProvider::databaseName() const
{
    return u"hozonix.db"_s;
}

void HozonixDatabaseProvider::createDatabase(SQLite::Database &database, int)
{
    for (const QString &script : {ElectricFilesTableProvider::createTableQuery(), ArchivesTableProvider::createTableQuery(),
                                  SuppliersTableProvider::createTableQuery(), PhysicalFilesTableProvider::createTableQuery(),
                                  GroupsTableProvider::createTableQuery()})
        database.exec(script.toStdString());
}

} // namespace hozonix
