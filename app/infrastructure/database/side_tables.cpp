#include "side_tables.h"

#include "history_beginning.h"
#include "search_index.h"
#include "tables/document_history_table_provider.h"
#include "tables/document_texts_table_provider.h"
#include "tables/file_hashes_table_provider.h"
#include "tables/history_timestamps_table_provider.h"
#include "tables/mail_origins_table_provider.h"
#include "tables/time_stamp_authorities_table_provider.h"
#include "tables/time_stamp_renewals_table_provider.h"

namespace hozonix {

void ensureSideTables(SQLite::Database &database, const PreparationProgress &progress)
{
    for (const QString &query : DocumentHistoryTableProvider::createQueries() + HistoryTimestampsTableProvider::createQueries()
                                    + TimeStampAuthoritiesTableProvider::createQueries()
                                    + TimeStampRenewalsTableProvider::createQueries()
                                    + MailOriginsTableProvider::createQueries())
        database.exec(query.toStdString());
    // Digests of files stored before they were recorded are made on demand, with progress: reading
    // every stored file is too long for the start.
    for (const QString &query : FileHashesTableProvider::createQueries())
        database.exec(query.toStdString());
    // The texts of documents are read in the background, file by file, after the start.
    DocumentTextsTableProvider::ensure(database, progress);
    history_beginning::ensure(database, progress);
    search_index::ensure(database, progress);
}

} // namespace hozonix
