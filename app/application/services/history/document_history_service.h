#pragma once

#include "application/services/history/history_audit.h"
#include "infrastructure/database/hozonix_database_provider.h"

#include <QList>
#include <QString>

namespace hozonix {

// Reading and checking the documents' change history. Synchronous: screens run it on the data
// runner.
class DocumentHistoryService
{
public:
    // A document's entries, newest first.
    QList<DocumentHistory> entriesOf(qint64 electricFileId);

    struct Found
    {
        QList<DocumentHistory> entries; // newest first, at most the limit asked for
        qint64 total = 0;               // how many match
    };
    Found search(const HistoryFilter &filter, qsizetype limit);
    // The day of the earliest entry (a history carried over has entries older than its beginning),
    // nothing without entries.
    std::optional<QDate> beganOn();
    // Writes the matching entries, newest first, as CSV into the file; returns how many.
    qint64 exportCsv(const HistoryFilter &filter, const QString &path);
    // Every entry hashed and followed.
    HistoryCheck check();
    // Only what the counts and ends of the history show: cheap enough for every start.
    HistoryCheck checkStructure();

    // Appends to the restored history, before it replaces the live data, an entry that names the
    // backup, the newest entry it came with and the newest entry of the history it replaces
    // (which also goes to the log, since that history leaves with the replaced data).
    static void recordRestore(const QString &backupPath);

private:
    HozonixDatabaseProvider m_hozonixDatabase;
};

} // namespace hozonix
