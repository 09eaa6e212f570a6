/*
 * Lists, searches, exports and checks the change history of the live database, and marks a restore
 * in the history about to replace it. Search and export walk the matching entries with the same
 * visitor, so one filter selects the same entries for both. The checks are done by HistoryAudit,
 * to which the full check adds notes on timestamps and a comparison with the newest backup.
 * recordRestore alone appends to a history, and it does so in the restored database, not the live
 * one.
 */
#include "document_history_service.h"

#include "history_continuity.h"
#include "history_csv.h"
#include "history_timestamp_service.h"
#include "timestamp_settings.h"
#include "infrastructure/database/tables/document_history_content.h"
#include "utilities/error_text.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"

#include <SQLiteCpp/Transaction.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace hozonix {

QList<DocumentHistory> DocumentHistoryService::entriesOf(qint64 electricFileId)
{
    return loggedCall(lcService(), "DocumentHistoryService", "entriesOf", [&] {
        return m_hozonixDatabase.history.selectByElectricFileId(m_hozonixDatabase.database()->database(),
                                                                electricFileId);
    });
}

DocumentHistoryService::Found DocumentHistoryService::search(const HistoryFilter &filter, qsizetype limit)
{
    return loggedCall(lcService(), "DocumentHistoryService", "search", [&] {
        Found found;
        m_hozonixDatabase.history.visitMatching(m_hozonixDatabase.database()->database(), filter,
                                                [&](const DocumentHistory &entry) {
                                                    // Entries beyond the limit are still counted: 1200
                                                    // matches with a limit of 500 give 500 entries and a
                                                    // total of 1200. For this the visitor returns true
                                                    // even when the list is full.
                                                    if (found.entries.size() < limit)
                                                        found.entries.append(entry);
                                                    ++found.total;
                                                    return true;
                                                });
        return found;
    });
}

std::optional<QDate> DocumentHistoryService::beganOn()
{
    // The return type is spelled out because the two returns, nullopt and a QDate, would not
    // deduce to one type.
    return loggedCall(lcService(), "DocumentHistoryService", "beganOn", [&]() -> std::optional<QDate> {
        const QString earliest = m_hozonixDatabase.history.earliestRecordedAt(m_hozonixDatabase.database()->database());
        if (earliest.isEmpty())
            return std::nullopt;
        // The first ten characters are the date part, so 2025-03-07T14:05:09 gives 2025-03-07.
        return QDate::fromString(earliest.left(10), Qt::ISODate);
    });
}

qint64 DocumentHistoryService::exportCsv(const HistoryFilter &filter, const QString &path)
{
    return loggedCall(lcService(), "DocumentHistoryService", "exportCsv", [&] {
        // QSaveFile writes to a temporary file and puts it in place on commit, so an export that
        // fails midway leaves an existing file at the path untouched.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw runtimeError(u"CSVファイルを作成できません："_s % QDir::toNativeSeparators(path) % u"（"_s
                               % failureReason(file.errorString()) % u"）"_s);
        HistoryCsv csv(file);
        qint64 written = 0;
        m_hozonixDatabase.history.visitMatching(m_hozonixDatabase.database()->database(), filter,
                                                [&](const DocumentHistory &entry) {
                                                    csv.add(entry);
                                                    ++written;
                                                    return true;
                                                });
        // Also fails if an earlier write failed, so errors while adding entries surface here.
        if (!file.commit())
            throw runtimeError(u"CSVファイルを書き込めません："_s % QDir::toNativeSeparators(path) % u"（"_s
                               % failureReason(file.errorString()) % u"）"_s);
        return written;
    });
}

HistoryCheck DocumentHistoryService::check()
{
    return loggedCall(lcService(), "DocumentHistoryService", "check", [&] {
        SQLite::Database &database = m_hozonixDatabase.database()->database();
        HistoryCheck result = HistoryAudit::run(database, HistoryAudit::Depth::full);
        // What follows goes into the notes, apart from the findings. The renewal reminder is asked
        // for only when there is a timestamp to describe.
        if (const std::optional<QString> newest = HistoryTimestampService::newestDescription()) {
            result.notes.append(*newest);
            result.notes.append(u"タイムスタンプは取得した時点の証明書で検証しています。証明書が後から失効したかどうかは、"
                                "オフラインでは確かめられないため確かめていません。"_s);
            if (const std::optional<QString> reminder = HistoryTimestampService::renewalReminder())
                result.notes.append(*reminder);
        }
        // Said whether or not timestamps exist, since it concerns changes still to come.
        if (!TimestampSettings().configured())
            result.notes.append(u"タイムスタンプ局が設定されていません。最新のバックアップより後の変更は、タイムスタンプがなければ"
                                "書き換えられていないことを証明できません。"_s);
        // Works on the same result, so that the comparison is reported together with the audit.
        HistoryContinuity::checkAgainstNewestBackup(database, result);
        return result;
    });
}

HistoryCheck DocumentHistoryService::checkStructure()
{
    return loggedCall(lcService(), "DocumentHistoryService", "checkStructure", [&] {
        // Leaves out the hashing of entries, the timestamps and the comparison with the backup.
        return HistoryAudit::run(m_hozonixDatabase.database()->database(), HistoryAudit::Depth::structure);
    });
}

namespace {

// A missing entry becomes an explicit null, so the key still appears in the recorded content.
QJsonValue entryReference(const std::optional<DocumentHistory> &entry)
{
    if (!entry)
        return QJsonValue::Null;
    return QJsonObject {{u"id"_s, entry->id}, {u"chain"_s, entry->chain}};
}

} // namespace

void DocumentHistoryService::recordRestore(const QString &backupPath)
{
    loggedCall(lcService(), "DocumentHistoryService", "recordRestore", [&] {
        std::optional<DocumentHistory> replacedLast;
        // The file is looked for before the database is opened; without a live database
        // replacedLast stays empty and is recorded as null. The live provider exists only within
        // this statement.
        if (HozonixDatabaseProvider live; QFileInfo::exists(live.filePath()))
            replacedLast = live.history.newest(live.database()->database());
        // Without an entry the log shows id 0 and an empty chain.
        qCInfo(lcService).noquote() << u"DocumentHistoryService.recordRestore: the replaced history ends with entry"_s
                                    << (replacedLast ? replacedLast->id : 0) << (replacedLast ? replacedLast->chain : QString());
        RestoredDatabaseProvider restored;
        SQLite::Database &database = restored.database()->database();
        // IMMEDIATE takes the write lock at once, so no other writer can add an entry between
        // reading the newest one and appending after it.
        SQLite::Transaction transaction(database, SQLite::TransactionBehavior::IMMEDIATE);
        // Built before the append, so that backup_last names the entry the backup came with and
        // not the restore entry itself.
        const QJsonObject content {{u"backup"_s, QDir::toNativeSeparators(QFileInfo(backupPath).absoluteFilePath())},
                                   {u"backup_last"_s, entryReference(restored.history.newest(database))},
                                   {u"replaced_last"_s, entryReference(replacedLast)}};
        // Document id 0 stands for the store as a whole, which is how the audit words such
        // entries.
        restored.history.append(database, 0, history_kind::restore,
                                QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact)));
        // Without the commit, SQLite::Transaction rolls the entry back when it is destroyed.
        transaction.commit();
    });
}

} // namespace hozonix
