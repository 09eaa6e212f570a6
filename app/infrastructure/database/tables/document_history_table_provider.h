#pragma once

#include "domain/entities/document_history.h"
#include "infrastructure/database/db_transaction.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace hozonix {

// Access to the table "document_history", beside the documents' own tables, and to the record of
// its beginning, "document_history_store".
class DocumentHistoryTableProvider
{
public:
    // The table, its index and the triggers that refuse to change or delete an entry.
    static QStringList createQueries();

    DocumentHistory transAppend(DbTransaction &transaction, qint64 electricFileId, const QString &kind,
                                const QString &changes);
    // The same inside a transaction the caller holds on the connection. The entry gets the next
    // id SQLite would give, so entries removed from the end leave a gap before it.
    DocumentHistory append(SQLite::Database &connection, qint64 electricFileId, const QString &kind,
                           const QString &changes);
    // Writes the entry as it is, id and chain included: the carry-over of an older history.
    void insert(SQLite::Database &connection, const DocumentHistory &entry);
    // A document's entries, newest first.
    QList<DocumentHistory> selectByElectricFileId(SQLite::Database &connection, qint64 electricFileId);
    // The entries that match, newest first, until visit returns false.
    void visitMatching(SQLite::Database &connection, const HistoryFilter &filter,
                       const std::function<bool(const DocumentHistory &)> &visit);
    // Every entry in the order it was written, until visit returns false.
    void visitAll(SQLite::Database &connection, const std::function<bool(const DocumentHistory &)> &visit);
    std::optional<DocumentHistory> first(SQLite::Database &connection);
    // The time of the earliest entry, "" without entries.
    QString earliestRecordedAt(SQLite::Database &connection);
    // The chain value of the entry with the id, nothing when there is none.
    std::optional<QString> chainOf(SQLite::Database &connection, qint64 id);
    std::optional<DocumentHistory> newest(SQLite::Database &connection);
    // The highest id ever given to an entry, 0 before the first.
    qint64 lastIssuedId(SQLite::Database &connection);
    // The documents that have no entry, oldest first.
    QList<qint64> electricFilesWithoutHistory(SQLite::Database &connection);

    // The store's id, written once when its history began; nothing when no beginning is recorded.
    static constexpr auto storeTable = "document_history_store";
    std::optional<QString> storeId(SQLite::Database &connection);
    void recordBeginning(SQLite::Database &connection, const QString &storeId, const QString &beganAt);
};

} // namespace hozonix
