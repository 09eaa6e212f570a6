/*
 * Sets up a store's change history one time and does nothing on later runs. ensure() looks for the
 * record of the beginning, then for a first entry of the beginning kind, and if neither is there
 * opens one write transaction. Inside it an earlier history is resealed behind a new first entry,
 * or a first entry is appended to an empty one; then the documents without history get an entry,
 * and the record of the beginning is written last. Nothing lasts unless the commit is reached.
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
#include "utilities/sha256.h"
#include "utilities/utility_package_info.h"

#include <SQLiteCpp/Transaction.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace hozonix::history_beginning {

namespace {

// How entries were chained before their ids were part of them.
QString earlierChainAfter(const QString &previous, const DocumentHistory &entry)
{
    // Line breaks keep the fields apart; without them electricFileId 1 followed by "2024" would
    // hash the same text as 12 followed by "024".
    const QString content = previous % u'\n' % QString::number(entry.electricFileId) % u'\n' % entry.recordedAt
        % u'\n' % entry.kind % u'\n' % entry.changes;
    Sha256 hash;
    hash.add(content.toUtf8());
    return hash.hex();
}

// What the earlier form's own check says of a history about to be carried over.
QJsonObject earlierCheck(SQLite::Database &database, DocumentHistoryTableProvider &history)
{
    qint64 entries = 0;
    qint64 lastId = 0;
    QJsonValue brokenAt;
    QString previous;
    history.visitAll(database, [&](const DocumentHistory &entry) {
        // A default QJsonValue is null, so this keeps the id of the first entry that fails and
        // later failures do not replace it.
        if (brokenAt.isNull() && entry.chain != earlierChainAfter(previous, entry))
            brokenAt = entry.id;
        previous = entry.chain;
        lastId = entry.id;
        ++entries;
        return true;
    });
    // last_removed is true when ids were given out beyond the last one read: 12 issued and 10 read
    // means that entries are gone from the end.
    return {{u"entries"_s, entries},
            {u"broken_at"_s, brokenAt},
            {u"last_removed"_s, history.lastIssuedId(database) > lastId}};
}

QString beginningContent(const QString &storeId, const std::optional<QJsonObject> &carriedOver)
{
    QJsonObject content {{u"store_id"_s, storeId}, {u"version"_s, UtilityPackageInfo::version()}};
    // Left out when there was no earlier history, so its presence tells the two kinds of beginning
    // apart.
    if (carriedOver)
        content.insert(u"carried_over"_s, *carriedOver);
    return QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact));
}

QString now()
{
    return Clock::now().toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s);
}

// Every entry sealed anew after the beginning, in order; the triggers that refuse changes are
// lifted for this and made again by the caller.
void carryOver(SQLite::Database &database, DocumentHistoryTableProvider &history, const QString &storeId,
               const DocumentHistory &firstEntry)
{
    // The check has to come before the resealing, since the updates below overwrite the chains it
    // compares.
    const QJsonObject earlier = earlierCheck(database, history);
    database.exec("DROP TRIGGER IF EXISTS document_history_never_changes");
    database.exec("DROP TRIGGER IF EXISTS document_history_never_deleted");
    // One id below the first entry puts the beginning ahead of it in id order: a history that
    // starts at 1 gets its beginning at 0.
    DocumentHistory beginning {firstEntry.id - 1, 0, now(), history_kind::beginning,
                               beginningContent(storeId, earlier), {}};
    beginning.chain = beginning.chainAfter(QString());
    history.insert(database, beginning);

    QString previous = beginning.chain;
    SQLite::Statement update(database, "UPDATE document_history SET chain = ? WHERE id = ?");
    history.visitAll(database, [&](const DocumentHistory &entry) {
        // The beginning was inserted above with its chain, and previous already holds that chain;
        // sealing it again would chain it to itself.
        if (entry.id == beginning.id)
            return true;
        previous = entry.chainAfter(previous);
        update.bind(1, previous.toStdString());
        update.bind(2, static_cast<int64_t>(entry.id));
        update.exec();
        update.reset();
        return true;
    });
    // These statements follow the last UPDATE, because a trigger that refuses changes would stop
    // the resealing if it were back earlier.
    for (const QString &query : DocumentHistoryTableProvider::createQueries())
        database.exec(query.toStdString());
    qCInfo(lcDb).noquote() << u"history_beginning: %1 entries carried over"_s.arg(earlier.value(u"entries"_s).toInteger());
}

// Builds each entry from what the tables hold now: the document, its records' values and its
// newest stored file, if it has one. It runs inside the caller's transaction, after the beginning
// is in place, so that these entries follow it.
void recordExistingDocuments(SQLite::Database &database, DocumentHistoryTableProvider &history,
                             const PreparationProgress &progress)
{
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
        const std::optional<PhysicalFilesInsertOrder> current =
            files.isEmpty() ? std::nullopt : std::optional(files.constFirst().values); // newest first
        history.append(database, id, history_kind::existing,
                       history_content::documentState(electricFiles.select(database, id), records, current));
        // ++done stands first in the condition, so documents are counted even with no progress
        // function set. With 2500 documents the calls come at 1000, 2000 and 2500.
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
    // The store table stands for a finished run: once it exists, the entries themselves are not
    // looked at.
    if (table_access::tableExists(database, QString::fromLatin1(DocumentHistoryTableProvider::storeTable)))
        return;
    const std::optional<DocumentHistory> first = history.first(database);
    // The record of the beginning alone was removed: the check says so.
    if (first && first->kind == history_kind::beginning)
        return;

    SQLite::Transaction transaction(database, SQLite::TransactionBehavior::IMMEDIATE);
    const QString storeId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (first)
        carryOver(database, history, storeId, *first);
    else
        history.append(database, 0, history_kind::beginning, beginningContent(storeId, std::nullopt));
    recordExistingDocuments(database, history, progress);
    history.recordBeginning(database, storeId, now());
    // An exception before this point lets the transaction's destructor roll everything back,
    // dropped triggers included, so the next call starts from the same state.
    transaction.commit();
}

} // namespace hozonix::history_beginning
