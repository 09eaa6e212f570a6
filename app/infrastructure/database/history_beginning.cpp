/*
 * Writes the starting state of a store into its change history. `ensure` turns away a store that
 * already has the record's table or any entry, then appends the store's own entry, one entry per
 * existing document and finally the record, all under one transaction. An exception on the way
 * rolls everything back, so a later call finds the store as it was and can start again.
 */
#include "history_beginning.h"

#include "tables/archives_table_provider.h"
#include "tables/document_history_content.h"
#include "tables/document_history_table_provider.h"
#include "tables/electric_files_table_provider.h"
#include "tables/physical_files_table_provider.h"
#include "tables/table_access.h"
#include "utilities/clock.h"
#include "utilities/logging.h"
#include "utilities/utility_package_info.h"

#include <SQLiteCpp/Transaction.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace hozonix::history_beginning {

namespace {

QString beginningContent(const QString &storeId)
{
    const QJsonObject content {{u"store_id"_s, storeId}, {u"version"_s, UtilityPackageInfo::version()}};
    return QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact));
}

QString now()
{
    return Clock::now().toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s);
}

// Opens no transaction of its own and relies on the one `ensure` holds; run outside it, a failure
// half-way would leave some documents with entries and others without.
void recordExistingDocuments(SQLite::Database &database, DocumentHistoryTableProvider &history,
                             const PreparationProgress &progress)
{
    // The whole list is fetched before the first append, so the entries added below cannot change
    // what is being walked, and its size serves as the total for `progress`.
    const QList<qint64> documents = history.electricFilesWithoutHistory(database);
    ElectricFilesTableProvider electricFiles;
    ArchivesTableProvider archives;
    PhysicalFilesTableProvider physicalFiles;
    qint64 done = 0;
    for (const qint64 id : documents) {
        QList<ArchivesInsertOrder> records;
        for (const Archives &record : archives.selectByElectricFileId(database, id))
            records.append(record.values);
        const QList<PhysicalFiles> files = physicalFiles.selectByElectricFileId(database, id);
        // A document without physical files is recorded with no current file instead of being
        // skipped.
        const std::optional<PhysicalFilesInsertOrder> current =
            files.isEmpty() ? std::nullopt : std::optional(files.constFirst().values); // newest first
        history.append(database, id, history_kind::existing,
                       history_content::documentState(electricFiles.select(database, id), records, current));
        // Reports every 1000 documents and once at the end: 2500 documents give calls at 1000,
        // 2000 and 2500, and an empty list gives none.
        if ((++done % 1000 == 0 || done == documents.size()) && progress)
            progress(done, documents.size());
    }
    if (!documents.isEmpty())
        qCInfo(lcDb) << "history_beginning:" << documents.size() << "documents stored before the history began";
}

} // namespace

void ensure(SQLite::Database &database, const PreparationProgress &progress)
{
    DocumentHistoryTableProvider history;
    if (table_access::tableExists(database, QString::fromLatin1(DocumentHistoryTableProvider::storeTable)))
        return;
    // Entries without the record of their beginning are never sealed again, whatever they hold:
    // someone removed the record (perhaps after rewriting them), and the check says so for good.
    // Only a store with no history at all begins one.
    if (const std::optional<DocumentHistory> first = history.first(database)) {
        qCWarning(lcDb).noquote() << u"history_beginning: the history has entries but no record of its beginning;"
                                     " they are left as they are"_s;
        return;
    }

    SQLite::Transaction transaction(database, SQLite::TransactionBehavior::IMMEDIATE);
    // The same id goes into the first entry's content and into the record, so both name the same
    // store.
    const QString storeId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Appended before the documents so that it comes first in the history; it passes 0 where their
    // entries pass a document id.
    history.append(database, 0, history_kind::beginning, beginningContent(storeId));
    recordExistingDocuments(database, history, progress);
    history.recordBeginning(database, storeId, now());
    transaction.commit();
}

} // namespace hozonix::history_beginning
