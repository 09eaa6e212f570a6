#pragma once

#include "infrastructure/database/db_transaction.h"

#include <QList>
#include <QString>

#include <functional>

namespace hozonix {

// One entry of the documents' change history. Entries are only ever added: each carries a
// chain value, the SHA-256 of the entry before it and its own content, so an entry changed,
// removed or moved afterwards shows in the chain.
struct DocumentHistory
{
    qint64 id = 0;
    qint64 electricFileId = 0;
    QString recordedAt; // the program's clock, "yyyy-MM-dd HH:mm:ss.zzz"
    QString kind;
    QString changes; // JSON text
    QString chain;

    // The chain value of an entry with this content after an entry with the chain value given
    // ("" for the first entry).
    static QString chainAfter(const QString &previousChain, qint64 electricFileId, const QString &recordedAt,
                              const QString &kind, const QString &changes);
};

// Access to the table "document_history", beside the documents' own tables.
class DocumentHistoryTableProvider
{
public:
    // The table, its index and the triggers that refuse to change or delete an entry.
    static QStringList createQueries();

    DocumentHistory transAppend(DbTransaction &transaction, qint64 electricFileId, const QString &kind,
                                const QString &changes);
    // The same inside a transaction the caller holds on the connection.
    DocumentHistory append(SQLite::Database &connection, qint64 electricFileId, const QString &kind,
                           const QString &changes);
    // A document's entries, newest first.
    QList<DocumentHistory> selectByElectricFileId(SQLite::Database &connection, qint64 electricFileId);
    // Every entry in the order it was written, until visit returns false.
    void visitAll(SQLite::Database &connection, const std::function<bool(const DocumentHistory &)> &visit);
    // The highest id ever given to an entry, 0 before the first.
    qint64 lastIssuedId(SQLite::Database &connection);
    // The documents that have no entry yet, oldest first.
    QList<qint64> electricFilesWithoutHistory(SQLite::Database &connection);
};

} // namespace hozonix
