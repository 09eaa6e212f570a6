/*
 * Checks the live store and backup files, and gathers each problem as a line of text in a
 * VerificationReport. StoreCheck works from the databases outwards: first the databases
 * themselves, then the files their rows name, then files no row names, and last the change
 * history. BackupCheck reads each entry of the archive once, collecting digests and unpacking the
 * databases, and hands the result to BackupContentCheck for judgement. Both carry on past a single
 * bad file or entry, so that one run shows as much as possible. A backup without findings is then
 * recorded as checked.
 */
#include "store_verification_service.h"

#include "application/services/backup/backup_record.h"

#include "backup_content_check.h"
#include "application/services/backup/backup_password.h"
#include "verification_findings.h"

#include "application/services/history/history_audit.h"
#include "application/services/history/history_continuity.h"
#include "infrastructure/backup/backup_archive_reader.h"
#include "infrastructure/backup/backup_manifest.h"
#include "infrastructure/backup/zip_support.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "infrastructure/database/version_database_provider.h"
#include "utilities/crash_point.h"
#include "utilities/data_folders.h"
#include "utilities/error_text.h"
#include "utilities/file_digest.h"
#include "utilities/sha256.h"
#include "utilities/utility_file_access.h"
#include "utilities/work_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

using verification::checkDatabase;
using verification::digestMismatch;
using verification::fileLabel;
using verification::storedFiles;

// Made for one run: the report is filled step by step by the methods below, so a second run()
// would add to the first one's findings.
class StoreCheck
{
public:
    StoreCheck(const ProgressCallback &progress, const std::optional<BackupToCompare> &backup)
        : m_progress(progress)
        , m_backup(backup)
    {
    }

    VerificationReport run()
    {
        // After a restore that stopped halfway, the data in place may be a mixture, and checking
        // them would report problems that the recovery at the next start settles. This is
        // therefore the only finding.
        if (DataFolders::liveDataAwaitRecovery()) {
            m_report.findings.append(
                u"前回のリストアが途中で終わっています。ソフトを起動するとデータが復旧されます。"_s);
            return m_report;
        }
        HozonixVersionDatabaseProvider versionDatabase;
        // A missing version database is reported but does not end the check, since the steps below
        // do not need it.
        if (checkFile(versionDatabase))
            checkDatabase(versionDatabase.database()->database(), verification::versionDatabaseName(), m_report.findings);
        HozonixDatabaseProvider mainDatabase;
        // The list of stored files and the history are both read from the main database, so
        // without it nothing more can be checked.
        if (!checkFile(mainDatabase))
            return m_report;
        SQLite::Database &database = mainDatabase.database()->database();
        checkDatabase(database, verification::mainDatabaseName(), m_report.findings);
        checkStoredFiles(database);
        checkHistory(database);
        return m_report;
    }

private:
    bool checkFile(DatabaseProvider &provider)
    {
        // Tested before the provider's database() is called, so that a missing file is reported in
        // words of its own.
        if (QFileInfo::exists(provider.filePath()))
            return true;
        m_report.findings.append(u"データベースがありません："_s % QDir::toNativeSeparators(provider.filePath()));
        return false;
    }

    void checkStoredFiles(SQLite::Database &database)
    {
        const QList<StoredFileDigest> files = storedFiles(database);
        m_report.storedFiles = files.size();
        TransferProgress done { 0, files.size(), 0, 0 };
        QSet<QString> referenced;
        for (const StoredFileDigest &file : files) {
            const QString path = UtilityFileAccess::resolve(file.saveFilename);
            // Kept even for a file that turns out missing or damaged; the search for unreferenced
            // files needs each path the database names.
            referenced.insert(path);
            if (const QString finding = checkStoredFile(file, path); !finding.isEmpty())
                m_report.findings.append(finding);
            // Counted whether or not there was a finding, so the progress reaches the total.
            ++done.filesDone;
            if (m_progress)
                m_progress(done);
        }
        checkUnreferencedFiles(database, referenced);
    }

    static QString checkStoredFile(const StoredFileDigest &file, const QString &path)
    {
        if (!QFileInfo::exists(path))
            return fileLabel(file) % u"：ファイルがありません"_s;
        try {
            // The file is read to its end before the comparison, so an unreadable file is found
            // even when no digest is recorded for it.
            return digestMismatch(file, FileDigest::ofFile(path));
        } catch (const std::exception &error) {
            return fileLabel(file) % u"："_s % errorText(error);
        }
    }

    // Files under the data folder that no stored file row names. A registration in progress
    // copies its file before it writes its rows, so what is found is looked up once more.
    void checkUnreferencedFiles(SQLite::Database &database, const QSet<QString> &referenced)
    {
        QStringList candidates;
        // Hidden and system files are included, as they too would be left over without a row.
        QDirIterator files(DataFolders::current() % u"/data"_s, QDir::Files | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        while (files.hasNext()) {
            // Paths are compared as text, so this cleaned form has to match what
            // UtilityFileAccess::resolve gives for the same file.
            const QString path = QDir::cleanPath(files.next());
            if (!referenced.contains(path))
                candidates.append(path);
        }
        if (candidates.isEmpty())
            return;
        // The rows are read a second time because a registration may have written its row after
        // the first reading. Its file was then a candidate above but is referenced now.
        QSet<QString> referencedNow;
        for (const StoredFileDigest &file : storedFiles(database))
            referencedNow.insert(UtilityFileAccess::resolve(file.saveFilename));
        for (const QString &path : std::as_const(candidates)) {
            // The file is also looked for again: one removed since the folder was listed is no
            // longer worth reporting.
            if (!referencedNow.contains(path) && QFileInfo::exists(path))
                m_report.findings.append(u"どの文書からも参照されていないファイルがあります（削除はしていません）："_s
                    % QDir::toNativeSeparators(path));
        }
    }

    void checkHistory(SQLite::Database &database)
    {
        HistoryCheck history = HistoryAudit::run(database, HistoryAudit::Depth::full);
        // The comparison adds its results to the same HistoryCheck as the audit, so both reach the
        // report together. A backup named by the caller takes the place of the newest one.
        if (m_backup)
            HistoryContinuity::checkAgainst(database, m_backup->path, m_backup->password, history);
        else
            HistoryContinuity::checkAgainstNewestBackup(database, history);
        m_report.findings.append(history.findings);
        m_report.notes.append(history.notes);
    }

    ProgressCallback m_progress;
    std::optional<BackupToCompare> m_backup;
    VerificationReport m_report;
};

// Reads every entry of a backup file to its end (which checks its CRC, and an encrypted entry's
// authentication code), unpacking only the databases into a work folder, then judges what it read
// as a restore would.
class BackupCheck
{
public:
    BackupCheck(QString backupPath, const Secret &password, const ProgressCallback &progress)
        : m_backupPath(std::move(backupPath))
        , m_password(password)
        , m_progress(progress)
    {
    }

    VerificationReport run()
    {
        // Comes first so that a password that does not suit the backup is settled before a work
        // folder is made and any entry is read.
        BackupPassword::require(m_backupPath, m_password);
        // Has to live until check.run() has returned, because the unpacked databases are opened
        // from this folder.
        const WorkFolder work(u"検証の作業フォルダを作成できません："_s);
        readEntries(work.path());
        crashPoint("backup-check-unpacked");
        BackupContentCheck check(m_contents, work.path(), !m_password.isEmpty());
        VerificationReport report = check.run();
        // Read failures go before the findings on the contents, as they may explain them: an entry
        // that could not be read is not in the collected files and can turn up again as missing.
        report.findings = m_readFailures + report.findings;
        // A restore can ask the user about a missing manifest; a check has nobody to ask, so it
        // becomes a finding and the backup is not sound.
        if (check.manifestMissing())
            report.findings.append(BackupContentCheck::missingManifestText());
        return report;
    }

private:
    void readEntries(const QString &workFolder)
    {
        // ZIP_CHECKCONS makes libzip apply stricter consistency checks to the archive's structure
        // when opening it.
        const zip_support::Archive archive
            = zip_support::open(m_backupPath, ZIP_RDONLY | ZIP_CHECKCONS, u"バックアップファイルを開けません："_s);
        zip_support::EntryReader entries(archive.get(), m_password);
        m_contents.note = BackupArchiveReader::noteIn(archive.get());
        const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
        TransferProgress done { 0, count, 0, 0 };
        for (zip_int64_t index = 0; index < count; ++index) {
            const QString name = QString::fromUtf8(zip_get_name(archive.get(), zip_uint64_t(index), ZIP_FL_ENC_GUESS));
            if (name.endsWith(u'/')) {
                // Folder entries carry no data. They are kept without the final slash: "data/a/"
                // becomes "data/a".
                m_contents.folders.append(name.chopped(1));
            } else {
                // Caught for each entry, so that one damaged entry does not hide the state of the
                // others.
                try {
                    readEntry(archive.get(), entries, zip_uint64_t(index), name, workFolder);
                } catch (const std::exception &error) {
                    m_readFailures.append(errorText(error));
                }
            }
            ++done.filesDone;
            if (m_progress)
                m_progress(done);
        }
    }

    // Every entry is hashed; a database is also unpacked into the work folder, the manifest kept.
    void readEntry(zip_t *archive, zip_support::EntryReader &entries, zip_uint64_t index, const QString &name,
        const QString &workFolder)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        const bool encrypted = zip_stat_index(archive, index, 0, &stat) == 0 && zip_support::isEncrypted(stat);
        QFile database;
        // Only files directly in db/ are unpacked, under their name without the prefix: "db/x.db"
        // becomes "x.db" in the work folder, while "db/a/x.db" is only hashed.
        if (name.startsWith(u"db/"_s) && !name.mid(3).contains(u'/')) {
            database.setFileName(QDir(workFolder).filePath(name.mid(3)));
            if (!database.open(QIODevice::WriteOnly))
                throw runtimeError(u"検証の作業ファイルを書き込めません："_s % failureReason(database.errorString()));
        }
        const bool manifest = name == backup_manifest::entryName;
        QByteArray manifestBytes;
        Sha256 hash;
        qint64 size = 0;
        // The data arrive in pieces and are hashed as they pass, so a large entry need not fit in
        // memory.
        entries.read(index, name, [&](const char *data, qint64 length) {
            hash.add(QByteArrayView(data, length));
            size += length;
            if (database.isOpen() && database.write(data, length) != length)
                throw runtimeError(u"検証の作業ファイルを書き込めません："_s % failureReason(database.errorString()));
            // `size` already includes this piece, so nothing is added once the limit is passed.
            // The incomplete bytes are dropped below, and an oversized manifest is then treated as
            // a missing one.
            if (manifest && size <= BackupContents::manifestLimit)
                manifestBytes.append(data, length);
        });
        if (manifest) {
            if (size <= BackupContents::manifestLimit)
                m_contents.manifest = manifestBytes;
            // The manifest is kept apart from the files it lists, and so is not counted among the
            // encrypted or unencrypted entries either.
            return;
        }
        // Reached only when the whole entry was read; an exception above leaves it out, so no
        // digest of partial data is recorded.
        m_contents.files.insert(name, {hash.hex(), size});
        m_contents.anyEncrypted = m_contents.anyEncrypted || encrypted;
        if (!encrypted)
            m_contents.unencrypted.append(name);
    }

    QString m_backupPath;
    // Held by reference, so the caller's Secret must outlive this object.
    const Secret &m_password;
    ProgressCallback m_progress;
    BackupContents m_contents;
    QStringList m_readFailures;
};

} // namespace

VerificationReport StoreVerificationService::verifyStore(const ProgressCallback &progress,
                                                         const std::optional<BackupToCompare> &backup)
{
    return StoreCheck(progress, backup).run();
}

VerificationReport StoreVerificationService::verifyBackup(const QString &backupPath, const Secret &password,
                                                          const ProgressCallback &progress)
{
    VerificationReport report = BackupCheck(backupPath, password, progress).run();
    // Only a backup without any finding is remembered as checked; notes do not prevent it.
    if (report.sound())
        BackupRecord::rememberChecked(backupPath, QDateTime::currentDateTimeUtc());
    return report;
}

} // namespace hozonix
