/*
 * Ties the main database file to the providers of its tables and queries. The base class drives
 * the overrides when a file is opened: `createDatabase` for a file at version 0, then
 * `indexQueries` and `ensureSideTables` unless the file's schema is newer than the program's. The
 * restored variant inherits all of that and differs in its folder and in the recovery check.
 */
#pragma once

#include "database_provider.h"
#include "queries/main_view_query_provider.h"
#include "queries/new_search_query_provider.h"
#include "tables/archives_table_provider.h"
#include "tables/document_history_table_provider.h"
#include "tables/document_texts_table_provider.h"
#include "tables/electric_files_table_provider.h"
#include "tables/file_hashes_table_provider.h"
#include "tables/groups_table_provider.h"
#include "tables/mail_origins_table_provider.h"
#include "tables/history_timestamps_table_provider.h"
#include "tables/physical_files_table_provider.h"
#include "tables/suppliers_table_provider.h"
#include "tables/time_stamp_authorities_table_provider.h"
#include "tables/time_stamp_renewals_table_provider.h"

namespace hozonix {

// The main database current\db\hozonix.db with the documents, and the providers of its tables
// and list queries.
class HozonixDatabaseProvider : public DatabaseProvider
{
public:
    QString getLocalPath() const override;
    QString databaseName() const override;

    ElectricFilesTableProvider electricFiles;
    ArchivesTableProvider archives;
    SuppliersTableProvider suppliers;
    PhysicalFilesTableProvider physicalFiles;
    GroupsTableProvider groups;
    DocumentHistoryTableProvider history;
    HistoryTimestampsTableProvider historyTimestamps;
    TimeStampAuthoritiesTableProvider timeStampAuthorities;
    TimeStampRenewalsTableProvider timeStampRenewals;
    FileHashesTableProvider fileHashes;
    DocumentTextsTableProvider documentTexts;
    MailOriginsTableProvider mailOrigins;
    MainViewQueryProvider mainViewQuery;
    NewSearchQueryProvider newSearchQuery;

protected:
    // Runs inside the exclusive transaction that also stores the version number, so a throw here
    // leaves the file at version 0.
    void createDatabase(SQLite::Database &database, int version) override;
    QStringList indexQueries() const override;
    // Called after the schema transaction has been committed, so it is not covered by it. An
    // SQLite::Exception from here is only logged, while another exception makes the opening fail.
    void ensureSideTables(SQLite::Database &database, const PreparationProgress &progress) override;
};

// restore\db\hozonix.db, the main database of a backup being restored, before it replaces the
// live one.
class RestoredDatabaseProvider : public HozonixDatabaseProvider
{
public:
    QString getLocalPath() const override;

protected:
    // With false, `database()` opens this file even while the live data await recovery, where the
    // live provider raises.
    bool belongsToLiveData() const override { return false; }
};

} // namespace hozonix
