/*
 * Compares the point a backup's history had reached with what the store holds now, and puts the
 * result into the caller's HistoryCheck. readHead() takes that point from the backup, breaks()
 * looks it up in the store, and compare() decides between a note and a finding. A mismatch becomes
 * a finding unless a later restore accounts for it, so the restore is looked for only after
 * breaks() has found something. The store is only read here; the findings and notes gathered in
 * the check are the sole output.
 */
#include "history_continuity.h"

#include "history_head.h"
#include "application/services/backup/backup_record.h"
#include "infrastructure/backup/backup_archive_reader.h"
#include "infrastructure/backup/zip_support.h"
#include "infrastructure/database/tables/document_history_content.h"
#include "infrastructure/database/tables/document_history_table_provider.h"
#include "infrastructure/database/tables/history_timestamps_table_provider.h"
#include "utilities/error_text.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// What a backup says of its history, and when it was made.
struct BackupHead
{
    QString path;
    HistoryHead head;
    QDateTime madeAt;
};

// Nothing when the backup has neither note nor manifest: one of a version from before them.
std::optional<BackupHead> readHead(const QString &path, const Secret &password, QStringList &findings)
{
    // The note is tried first because it needs no password. Without a password it settles the
    // matter and the manifest is not opened; with one, the manifest is read as well, so that the
    // two can be held against each other.
    const std::optional<std::pair<HistoryHead, QDateTime>> noted = HistoryHead::fromNote(BackupArchiveReader::note(path));
    if (noted && password.isEmpty())
        return BackupHead {path, noted->first, noted->second};
    const std::optional<QByteArray> manifest = BackupArchiveReader::manifest(path, password);
    if (!manifest)
        return std::nullopt;
    // A manifest without a history object hands an empty object to fromJson() instead of failing
    // here. compare() has its own branch for a head with no store id and no entry.
    const HistoryHead listed
        = HistoryHead::fromJson(QJsonDocument::fromJson(*manifest).object().value(u"history"_s).toObject());
    // A disagreement is reported but does not stop the comparison, which goes on with the
    // manifest's head, not the note's.
    if (noted && !noted->first.describes(listed))
        findings.append(u"バックアップの注記（ZIP のコメント）にある訂正・削除履歴の最後の記録が、内容の一覧と違います："_s
                        % QDir::toNativeSeparators(path));
    // Without a note the file's modification time stands in for the time of making, and that time
    // decides which restores count as later ones.
    return BackupHead {path, listed, noted ? noted->second : QFileInfo(path).lastModified()};
}

// What of the backup's history the store no longer holds as it was.
QStringList breaks(SQLite::Database &database, const HistoryHead &head)
{
    DocumentHistoryTableProvider history;
    QStringList broken;
    // A store without an id is compared as an empty string, so it fails against a backup that has
    // one. The return comes first because entry ids and token ids of two different stores have
    // nothing to do with each other.
    if (history.storeId(database).value_or(QString()) != head.storeId) {
        broken.append(u"保存データID が違います（別の保存データのバックアップです）"_s);
        return broken;
    }
    // Looking up one entry is enough, since each chain value follows from the entry before it.
    // With a backup ending at entry 120 and a store at 150, only entry 120 is compared; the 30
    // later ones are no break. An id of 0 means there is no entry to look up.
    if (head.entryId > 0) {
        const std::optional<QString> chain = history.chainOf(database, head.entryId);
        if (!chain)
            broken.append(u"バックアップの最後の記録 %1 がありません"_s.arg(head.entryId));
        else if (*chain != head.chain)
            broken.append(u"記録 %1 がバックアップのときと違います。書き換えられています"_s.arg(head.entryId));
    }
    // Only the digest of the newest token is in the head, so the stored token is hashed for the
    // comparison. The id also serves as the count in the messages: id 3 reads as the third of 3.
    if (head.timestampId > 0) {
        const std::optional<HistoryTimestamp> stamp = HistoryTimestampsTableProvider().withId(database, head.timestampId);
        if (!stamp)
            broken.append(u"タイムスタンプの%1件目がありません（バックアップには %1件あります）"_s.arg(head.timestampId));
        else if (HistoryHead::tokenDigest(stamp->token) != head.tokenSha256)
            broken.append(u"タイムスタンプの%1件目がバックアップのときと違います"_s.arg(head.timestampId));
    }
    return broken;
}

// The first restore recorded after the backup was made, if any.
std::optional<DocumentHistory> firstRestoreAfter(SQLite::Database &database, const QDateTime &madeAt)
{
    std::optional<DocumentHistory> found;
    // Without a valid time there is no "after", so no restore can explain a break and compare()
    // reports it as a finding.
    if (!madeAt.isValid())
        return found;
    DocumentHistoryTableProvider().visitMatching(database, HistoryFilter {.kind = history_kind::restore},
                                                 [&](const DocumentHistory &entry) {
                                                     const QDateTime at = QDateTime::fromString(
                                                         entry.recordedAt, u"yyyy-MM-dd HH:mm:ss.zzz"_s);
                                                     // A restore recorded at the very time of the backup
                                                     // does not count as later.
                                                     if (at <= madeAt)
                                                         return false;
                                                     found = entry;
                                                     return true;
                                                 });
    return found;
}

// Where the history that a restore replaced ended, as the restore recorded it; 0 when it replaced none.
qint64 replacedLastEntry(const DocumentHistory &restore)
{
    // A missing key or unreadable JSON falls through to 0 at each step. A record holding
    // {"replaced_last": {"id": 120}} gives 120.
    return QJsonDocument::fromJson(restore.changes.toUtf8()).object().value(u"replaced_last"_s).toObject().value(u"id"_s).toInteger();
}

void compare(SQLite::Database &database, const BackupHead &backup, const QString &which, HistoryCheck &check)
{
    const QString label = u"%1（%2、%3 作成）"_s.arg(which, QDir::toNativeSeparators(backup.path),
                                                   backup.madeAt.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s));
    if (backup.head.storeId.isEmpty() && backup.head.entryId == 0) {
        check.notes.append(label % u"には訂正・削除履歴がないため、比べていません。"_s);
        return;
    }
    // The breaks are looked for before any restore, so a store that still holds the backup's last
    // entry and token counts as going on from it, even when a restore lies in between.
    const QStringList broken = breaks(database, backup.head);
    if (broken.isEmpty()) {
        check.notes.append(u"訂正・削除履歴は、"_s % label % u"から続いています。"_s);
        return;
    }
    // A restore since then replaced that history on purpose; the history it replaced reached at
    // least as far as the backup's, or the restore's own record says otherwise.
    if (const std::optional<DocumentHistory> restore = firstRestoreAfter(database, backup.madeAt)) {
        // For a backup ending at entry 120, a restore that says it replaced a history ending at
        // 100 contradicts it and gives a finding. An end of 120 or 150 fits, and gives a note. So
        // does 0, where the restore recorded no replaced history.
        const qint64 replacedLast = replacedLastEntry(*restore);
        if (replacedLast > 0 && replacedLast < backup.head.entryId) {
            check.findings.append(u"訂正・削除履歴が、"_s % label
                                  % u"から続いていません：記録 %1 のリストアは、置き換えた履歴が記録 %2 で終わっていたと記していますが、"
                                    "バックアップの履歴は記録 %3 まであります。"_s.arg(restore->id)
                                        .arg(replacedLast)
                                        .arg(backup.head.entryId));
            return;
        }
        check.notes.append(u"訂正・削除履歴は、"_s % label % u"の後のリストア（記録 %1、%2）で置き換えられているため、"
                                                            "そのバックアップとは比べていません。"_s.arg(restore->id)
                                                                .arg(restore->recordedAt.left(16)));
        return;
    }
    // No later restore was found, so all breaks go into one finding, which makes intact() false.
    check.findings.append(u"訂正・削除履歴が、"_s % label % u"から続いていません："_s % broken.join(u"。"_s) % u"。"_s);
}

} // namespace

void HistoryContinuity::checkAgainstNewestBackup(SQLite::Database &database, HistoryCheck &check)
{
    const QStringList backups = BackupRecord::newestBackups();
    if (backups.isEmpty())
        check.notes.append(u"バックアップが見つからないため、訂正・削除履歴をバックアップと比べていません。"_s);
    // Each one: a backup made of a rewritten store, named the last one written, hides no other.
    for (const QString &newest : backups) {
        // The try stands inside the loop so that one unreadable backup does not keep the next from
        // being compared. A missing password ends in a note and leaves intact() as it was, while
        // other errors become findings.
        try {
            // The empty password makes readHead() stop at the note where there is one.
            if (const std::optional<BackupHead> backup = readHead(newest, {}, check.findings))
                compare(database, *backup, u"最新のバックアップ"_s, check);
            else
                check.notes.append(u"最新のバックアップ（%1）には訂正・削除履歴の記録（内容の一覧）がないため、比べていません。"_s
                                       .arg(QDir::toNativeSeparators(newest)));
        } catch (const zip_support::PasswordRequired &) {
            // A protected backup of an earlier version carries no note.
            check.notes.append(u"最新のバックアップ（%1）はパスワードで保護されていて注記がないため、訂正・削除履歴を比べていません"
                               "（hozonix-cli verify --against で比べられます）。"_s.arg(QDir::toNativeSeparators(newest)));
        } catch (const std::exception &error) {
            check.findings.append(u"最新のバックアップ（%1）を読めないため、訂正・削除履歴を比べられません：%2"_s.arg(
                QDir::toNativeSeparators(newest), errorText(error)));
        }
    }
}

void HistoryContinuity::checkAgainst(SQLite::Database &database, const QString &backupPath, const Secret &password,
                                     HistoryCheck &check)
{
    // Nothing is caught here: errors from reading the backup reach the caller, and a backup
    // without a history record raises instead of leaving a note as in checkAgainstNewestBackup().
    const std::optional<BackupHead> backup = readHead(backupPath, password, check.findings);
    if (!backup)
        throw runtimeError(u"バックアップに訂正・削除履歴の記録（内容の一覧）がありません："_s % QDir::toNativeSeparators(backupPath));
    compare(database, *backup, u"指定したバックアップ"_s, check);
}

} // namespace hozonix
