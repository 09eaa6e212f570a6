/*
 * Checks a backup's contents and its two databases, and gathers what is wrong as findings in one
 * report. run() compares the entry names and encryption first, then opens the databases from the
 * given folder, and ends with the manifest. Most steps look entries up by name in
 * m_contents.files, so names stored in the database are first turned into entry names. A problem
 * in one step is noted and the later steps still run, so one report can show several faults.
 */
#include "backup_content_check.h"

#include "verification_findings.h"
#include "application/services/history/history_audit.h"
#include "application/services/history/history_head.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// "current\data\202401\x.pdf" -> "data/202401/x.pdf", the name of its entry in a backup.
QString backupEntryName(const QString &saveFilename)
{
    // Backslashes are replaced first, so that the prefix test works for both ways of writing a
    // path. The 8 is the length of "current/"; a path without that prefix keeps its folders.
    QString name = saveFilename;
    name.replace(u'\\', u'/');
    return name.startsWith(u"current/"_s) ? name.mid(8) : name;
}

// What a backup may hold: the stored files below data/ and the two databases below db/.
bool inLayout(const QString &entry)
{
    // Any name below data/ passes here; whether the file belongs there is left to the manifest
    // check. Below db/ only the two exact names pass.
    if (entry.startsWith(u"data/"_s))
        return true;
    return entry == u"db/"_s % verification::mainDatabaseName()
        || entry == u"db/"_s % verification::versionDatabaseName();
}

bool historyKept(SQLite::Database &database)
{
    return database.tableExists("document_history");
}

QJsonObject manifestObject(const QByteArray &manifest)
{
    // Text that is not a JSON object gives an empty object, so callers see missing keys and need
    // no error handling of their own.
    return QJsonDocument::fromJson(manifest).object();
}

} // namespace

// A single encrypted entry is enough to treat the backup as protected, even if the caller did not
// say so; each unencrypted entry then becomes a finding.
BackupContentCheck::BackupContentCheck(const BackupContents &contents, QString databaseFolder, bool protectedBackup)
    : m_contents(contents)
    , m_databaseFolder(std::move(databaseFolder))
    , m_protected(protectedBackup || contents.anyEncrypted)
{
}

// run() does not add this text to its findings: a backup without a manifest simply skips that
// comparison.
QString BackupContentCheck::missingManifestText()
{
    return u"このバックアップには内容の一覧（hozonix-manifest.json）がありません。以前のバージョンで作成されたか、"
           "後から変更されています。ファイルがバックアップを作成したときのままか、ファイルが抜き取られたり加えられたりして"
           "いないかは確かめられません（記録のある保存ファイルの内容とデータベースは確かめました）。"_s;
}

VerificationReport BackupContentCheck::run()
{
    checkLayout();
    checkEncryption();
    const QDir databases(m_databaseFolder);
    const QString version = verification::versionDatabaseName();
    // The entry list is asked before the file is opened, so a missing database gets its own
    // finding and not an SQLite error.
    if (!m_contents.files.contains(u"db/"_s % version)) {
        m_report.findings.append(u"バックアップに "_s % version % u" がありません"_s);
    } else {
        try {
            // Opened read-only, so the check cannot change the database it is judging. An SQLite
            // error becomes a finding and the main database is still checked.
            SQLite::Database database(databases.filePath(version).toStdString(), SQLite::OPEN_READONLY);
            verification::checkDatabase(database, version, m_report.findings);
        } catch (const SQLite::Exception &error) {
            m_report.findings.append(verification::unreadable(version, error));
        }
    }
    const QString main = verification::mainDatabaseName();
    if (!m_contents.files.contains(u"db/"_s % main))
        m_report.findings.append(u"バックアップに "_s % main % u" がありません"_s);
    else
        checkMainDatabase(databases.filePath(main));
    checkManifest();
    return m_report;
}

void BackupContentCheck::checkLayout()
{
    for (auto file = m_contents.files.cbegin(); file != m_contents.files.cend(); ++file) {
        if (!inLayout(file.key()))
            m_report.findings.append(u"バックアップの形式にない項目があります："_s % file.key());
    }
}

void BackupContentCheck::checkEncryption()
{
    if (!m_protected)
        return;
    for (const QString &entry : m_contents.unencrypted)
        m_report.findings.append(u"パスワードで保護されたバックアップに、暗号化されていない項目があります："_s % entry);
}

void BackupContentCheck::checkMainDatabase(const QString &path)
{
    const QString label = verification::mainDatabaseName();
    try {
        // The three checks share one connection and one try block. An SQLite error in one of them
        // skips the rest, but keeps the findings made before it and lets the manifest check
        // follow.
        SQLite::Database database(path.toStdString(), SQLite::OPEN_READONLY);
        verification::checkDatabase(database, label, m_report.findings);
        checkReferencedFiles(database);
        checkHistory(database);
    } catch (const SQLite::Exception &error) {
        m_report.findings.append(verification::unreadable(label, error));
    }
}

void BackupContentCheck::checkReferencedFiles(SQLite::Database &database)
{
    const QList<StoredFileDigest> files = verification::storedFiles(database);
    // The count is of files on record in the database, including those the backup turns out not to
    // hold.
    m_report.storedFiles = files.size();
    for (const StoredFileDigest &file : files) {
        // A record of "current\data\202401\x.pdf" is looked up as "data/202401/x.pdf". Only
        // recorded files are examined here; an entry without a record is not reported by this
        // loop.
        const auto found = m_contents.files.constFind(backupEntryName(file.saveFilename));
        if (found == m_contents.files.cend())
            m_report.findings.append(verification::fileLabel(file) % u"：バックアップにありません"_s);
        else if (const QString finding = verification::digestMismatch(file, *found); !finding.isEmpty())
            m_report.findings.append(finding);
    }
}

// The history inside the backup, checked as the store's is, and where it ends against where the
// manifest says it ended. A backup without a manifest or a history is from before both were kept.
void BackupContentCheck::checkHistory(SQLite::Database &database)
{
    // A backup of a program from before the history has neither: nothing to check it against.
    if (!m_contents.manifest && !historyKept(database))
        return;
    // With a manifest the audit runs even when the document_history table is gone, so a lost
    // history is not taken for an old backup.
    for (const QString &finding : HistoryAudit::run(database, HistoryAudit::Depth::full).findings)
        m_report.findings.append(u"バックアップ内："_s % finding);
    const HistoryHead inside = HistoryHead::of(database);
    // The audit looks at the history by itself; this compares its end with a record kept outside
    // the database.
    if (m_contents.manifest
        && !HistoryHead::fromJson(manifestObject(*m_contents.manifest).value(u"history"_s).toObject()).describes(inside))
        m_report.findings.append(u"バックアップ内の訂正・削除履歴の最後の記録が、内容の一覧に記録されたものと違います。"_s);
    // The note is what a check of the store believes without the password: it must say what the
    // backup holds.
    if (const auto noted = HistoryHead::fromNote(m_contents.note); noted && !noted->first.describes(inside))
        m_report.findings.append(u"バックアップの注記（ZIP のコメント）にある訂正・削除履歴の最後の記録が、バックアップの中身と違います。"
                                 "後から書き換えられています。"_s);
}

// The manifest's list against the entries: each one listed, present and with the listed digest.
void BackupContentCheck::checkManifest()
{
    if (!m_contents.manifest)
        return;
    const QJsonObject listed = manifestObject(*m_contents.manifest).value(u"files"_s).toObject();
    // Covers a manifest that is not JSON as well as one without a file list. Returning here avoids
    // a finding for every single entry.
    if (listed.isEmpty()) {
        m_report.findings.append(u"バックアップの内容の一覧（hozonix-manifest.json）を読み取れません。"_s);
        return;
    }
    for (auto entry = m_contents.files.cbegin(); entry != m_contents.files.cend(); ++entry) {
        // The digests are compared as text, so letter case counts. A listed value that is not a
        // string reads as empty and is reported as a mismatch.
        if (!listed.contains(entry.key()))
            m_report.findings.append(u"内容の一覧にない項目がバックアップにあります："_s % entry.key());
        else if (listed.value(entry.key()).toString() != entry->sha256)
            m_report.findings.append(u"項目の内容が内容の一覧と違います（SHA-256 が一致しません）："_s % entry.key());
    }
    // The loop above cannot notice an entry that was removed, so the list is walked in the other
    // direction too.
    for (auto entry = listed.constBegin(); entry != listed.constEnd(); ++entry) {
        if (!m_contents.files.contains(entry.key()))
            m_report.findings.append(u"内容の一覧にある項目がバックアップにありません："_s % entry.key());
    }
}

} // namespace hozonix
