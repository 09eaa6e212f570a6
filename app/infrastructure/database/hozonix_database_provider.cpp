/*
 * Supplies the file locations and the schema of the main database to the DatabaseProvider base.
 * The live and the restored database share name, tables, indexes and side tables, and differ here
 * in the folder their file is resolved to. Tables come from the table providers' own create
 * queries, indexes from a list of statements, and side tables from a free function that is also
 * given the progress callback.
 */
#include "hozonix_database_provider.h"

#include "side_tables.h"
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

QString RestoredDatabaseProvider::getLocalPath() const
{
    return UtilityFileAccess::resolve(u"restore\\db"_s);
}

QString HozonixDatabaseProvider::databaseName() const
{
    return u"hozonix.db"_s;
}

// The version argument is not used: the same five tables are created whatever is passed.
void HozonixDatabaseProvider::createDatabase(SQLite::Database &database, int)
{
    for (const QString &script : {ElectricFilesTableProvider::createTableQuery(), ArchivesTableProvider::createTableQuery(),
                                  SuppliersTableProvider::createTableQuery(), PhysicalFilesTableProvider::createTableQuery(),
                                  GroupsTableProvider::createTableQuery()})
        database.exec(script.toStdString());
}

// A document's records, a document's stored files and a group's documents are found by index, not
// by reading whole tables: the newest list and the edit screen stay instant over years of records.
QStringList HozonixDatabaseProvider::indexQueries() const
{
    // IF NOT EXISTS lets the list run again on a database that already has the indexes. It also
    // means that an existing index keeps its old columns when a statement here is edited, unless
    // the name changes or the index is dropped.
    return {
        u"CREATE INDEX IF NOT EXISTS archives_by_electric_file ON archives (electric_file_id, id)"_s,
        u"CREATE INDEX IF NOT EXISTS physical_files_by_electric_file ON physical_files (electric_file_id, id)"_s,
        u"CREATE INDEX IF NOT EXISTS electric_files_by_group ON electric_files (group_id)"_s,
        u"CREATE INDEX IF NOT EXISTS archives_by_supplier ON archives (suppliers_name, trading_date, money)"_s,
        u"CREATE INDEX IF NOT EXISTS archives_by_trading_date ON archives (trading_date)"_s,
        u"CREATE INDEX IF NOT EXISTS archives_by_money ON archives (money)"_s,
        u"CREATE INDEX IF NOT EXISTS suppliers_by_name ON suppliers (name)"_s,
    };
}

void HozonixDatabaseProvider::ensureSideTables(SQLite::Database &database, const PreparationProgress &progress)
{
    // The hozonix:: qualifier is needed: inside the class the bare name finds this method first,
    // which hides the free function.
    hozonix::ensureSideTables(database, progress);
}

} // namespace hozonix
