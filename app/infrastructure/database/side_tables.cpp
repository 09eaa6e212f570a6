#include "side_tables.h"

#include "search_index.h"
#include "tables/archives_table_provider.h"
#include "tables/document_history_content.h"
#include "tables/document_history_table_provider.h"
#include "tables/document_texts_table_provider.h"
#include "tables/electric_files_table_provider.h"
#include "tables/file_hashes_table_provider.h"
#include "tables/physical_files_table_provider.h"
#include "utilities/logging.h"
#include "utilities/preparation_progress.h"

#include <SQLiteCpp/Transaction.h>

namespace hozonix {

namespace {

void recordExistingDocuments(SQLite::Database &database)
{
    DocumentHistoryTableProvider history;
    const QList<qint64> documents = history.electricFilesWithoutHistory(database);
    if (documents.isEmpty())
        return;
    ElectricFilesTableProvider electricFiles;
    ArchivesTableProvider archives;
    PhysicalFilesTableProvider physicalFiles;
    SQLite::Transaction transaction(database, SQLite::TransactionBehavior::IMMEDIATE);
    qint64 done = 0;
    for (const qint64 id : documents) {
        QList<ArchivesInsertOrder> records;
        for (const Archives &record : archives.selectByElectricFileId(database, id))
            records.append(record.values);
        const QList<PhysicalFiles> files = physicalFiles.selectByElectricFileId(database, id);
        const std::optional<PhysicalFilesInsertOrder> current =
            files.isEmpty() ? std::nullopt : std::optional(files.constFirst().values); // newest first
        history.append(database, id, history_kind::existing,
                       history_content::documentState(electricFiles.select(database, id), records, current));
        if (++done % 1000 == 0 || done == documents.size())
            PreparationProgress::instance().report(done, documents.size());
    }
    transaction.commit();
    qCInfo(lcDb) << "ensureSideTables: history begun for" << documents.size() << "documents stored before it";
}

} // namespace

void ensureSideTables(SQLite::Database &database)
{
    for (const QString &query : DocumentHistoryTableProvider::createQueries())
        database.exec(query.toStdString());
    // Digests of files stored before they were recorded are made on demand, with progress: reading
    // every stored file is too long for the start.
    for (const QString &query : FileHashesTableProvider::createQueries())
        database.exec(query.toStdString());
    // The texts of documents are read in the background, file by file, after the start.
    DocumentTextsTableProvider::ensure(database);
    recordExistingDocuments(database);
    search_index::ensure(database);
}

} // namespace hozonix
