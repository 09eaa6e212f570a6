/*
 * Writes the program's data into a backup file and brings them back from one. A backup first takes
 * snapshots of the databases and then packs them under the databases' own names. A restore unpacks
 * and checks the set in the restore folder, and completeRestore then swaps it in for the live
 * data. The object holds no state between these calls: the restore folder on disk links them, so a
 * successful prepareRestore has to be followed by completeRestore or abandonRestore.
 */
#include "backup_restore_service.h"

#include "backup_password.h"
#include "backup_record.h"
#include "restore_refused.h"
#include "application/services/file_data/file_data_service.h"
#include "application/services/history/document_history_service.h"
#include "application/services/history/history_head.h"
#include "application/services/store_changes.h"
#include "application/services/verification/backup_content_check.h"
#include "application/services/version/version_service.h"
#include "infrastructure/backup/backup_archive_reader.h"
#include "infrastructure/backup/backup_files.h"
#include "infrastructure/database/connection_registry.h"
#include "utilities/clock.h"
#include "utilities/crash_point.h"
#include "utilities/data_folders.h"
#include "utilities/error_text.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"
#include "utilities/work_folder.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace hozonix {

bool BackupRestoreService::backupExecute(const QString &backupPath, const Secret &password,
                                         const ProgressCallback &progress)
{
    return loggedCall(lcService(), "BackupAreaView", "_backupExecute", [&] {
        if (VersionService().databaseVersionCheck(DbSelect::mydb) == VersionStatus::newer)
            return false;

        // The databases go in as consistent snapshots, never as files a write could be changing.
        // They are made in the system's temporary folder, so a backup needs no room on the data disk
        // (which may be full or read-only), and they go on every path out of here.
        const WorkFolder snapshots(u"バックアップの作業フォルダを作成できません："_s);
        // Maps a database name to the path of its snapshot, which zipEncode receives in place of
        // the live file.
        QHash<QString, QString> substitutes;
        HozonixVersionDatabaseProvider versionDatabase;
        HozonixDatabaseProvider mainDatabase;
        for (DatabaseProvider *provider : std::initializer_list<DatabaseProvider *> {&versionDatabase, &mainDatabase}) {
            // A database that does not exist yet gets no entry in the map.
            if (!QFileInfo::exists(provider->filePath()))
                continue;
            const QString snapshot = snapshots.filePath(provider->databaseName());
            provider->backupTo(snapshot);
            substitutes.insert(provider->databaseName(), snapshot);
        }
        crashPoint("backup-snapshots-taken");
        // The manifest says where the history stood, as the snapshot has it.
        QJsonObject head;
        QByteArray note;
        // The lookup gives an empty string when the main database had no file; head and note then
        // stay empty and the backup is still written.
        if (const QString snapshot = substitutes.value(mainDatabase.databaseName()); !snapshot.isEmpty()) {
            // Read from the snapshot and not from the live database, so a write made in the
            // meantime cannot make the manifest disagree with the packed data. The connection
            // closes at the end of this block, before the snapshot is packed.
            SQLite::Database database(snapshot.toStdString(), SQLite::OPEN_READONLY);
            const HistoryHead read = HistoryHead::of(database);
            head = read.toJson();
            note = read.note(Clock::now());
        }
        BackupFiles::zipEncode(backupPath, substitutes, password, progress, head, note);
        // Reached only when zipEncode did not raise, so a failed backup never becomes the
        // remembered last one.
        BackupRecord::remember(backupPath);
        return true;
    });
}

BackupRestoreService::Preparation BackupRestoreService::prepareRestore(const QString &backupPath,
    const Secret &password, const ProgressCallback &progress)
{
    return loggedCall(lcService(), "BackupRestoreService", "prepareRestore", [&] {
        // Has to come before the unpacking: a password that does not fit raises here, while
        // nothing has been decoded yet.
        BackupPassword::require(backupPath, password);
        const BackupContents contents = BackupFiles::zipDecode(backupPath, password, progress);
        // Nothing of the unpacked set is believed before it has passed the whole check.
        try {
            // A newer program's data are refused as such, whatever else they hold.
            if (contents.files.contains(u"db/"_s % HozonixVersionDatabaseProvider().databaseName())
                && VersionService().databaseVersionCheck(DbSelect::restore) == VersionStatus::newer) {
                abandonRestore();
                return Preparation {.newer = true};
            }
            // The version check above may have left a connection open on the unpacked database; it
            // is closed before the content check works on the same files.
            ConnectionRegistry::instance().closeUnder(DataFolders::restore());
            // A non-empty password stands for a protected backup here, because the password check
            // above has already raised for every other combination.
            BackupContentCheck check(contents, DataFolders::restore() % u"/db"_s, !password.isEmpty());
            const VerificationReport report = check.run();
            // Thrown inside the try on purpose: the handler below then removes the unpacked set
            // for a refusal just as for a read error.
            if (!report.sound())
                throw RestoreRefused(report.findings);
            return Preparation {.unlisted = check.manifestMissing()};
        } catch (...) {
            // Connections go first, so that no database under the folder is still open while its
            // files are deleted.
            ConnectionRegistry::instance().closeUnder(DataFolders::restore());
            try {
                abandonRestore();
            } catch (const std::exception &error) {
                // A failed clean-up is only logged. The bare throw that follows then passes on the
                // first error, which tells the user why the restore stopped.
                qCWarning(lcService).noquote() << u"BackupRestoreService.prepareRestore: "_s % errorText(error);
            }
            throw;
        }
    });
}

void BackupRestoreService::completeRestore(const QString &backupPath)
{
    loggedCall(lcService(), "BackupRestoreService", "completeRestore", [&] {
        try {
            // Only an older set gets the current version written; an equal one is left as it is,
            // and a newer one was already turned away by prepareRestore.
            if (VersionService().databaseVersionCheck(DbSelect::restore) == VersionStatus::older)
                VersionService().setVersion(DbSelect::restore);
            // Done before the swap, so an error in this block is raised while replaceDatabaseFile
            // has not been called.
            DocumentHistoryService::recordRestore(backupPath);
            crashPoint("restore-version-recorded");
        } catch (...) {
            // Unlike in prepareRestore, the unpacked set stays on disk after an error here;
            // removing it is left to the caller through abandonRestore.
            ConnectionRegistry::instance().closeUnder(DataFolders::restore());
            throw;
        }
        FileDataService().replaceDatabaseFile();
        // Comes after the swap, since a listener that reads again at once must find the new data.
        StoreChanges::announceDataReplaced();
    });
}

void BackupRestoreService::abandonRestore()
{
    FileDataService().deleteRestoreDirectory();
}

bool BackupRestoreService::restoreExecute(const QString &backupPath, const Secret &password,
                                          const ProgressCallback &progress)
{
    return loggedCall(lcService(), "BackupRestoreAreaView", "_restoreExecute", [&] {
        const Preparation preparation = prepareRestore(backupPath, password, progress);
        // No clean-up is needed on this path, as prepareRestore has already removed the newer set.
        // The unlisted set below is still in place and has to be abandoned here.
        if (preparation.newer)
            return false;
        if (preparation.unlisted) {
            abandonRestore();
            throw RestoreRefused({BackupContentCheck::missingManifestText()});
        }
        completeRestore(backupPath);
        return true;
    });
}

std::optional<BackupRestoreService::KeptData> BackupRestoreService::keptData()
{
    const QFileInfo kept(DataFolders::kept());
    if (!kept.isDir())
        return std::nullopt;
    // The time is the folder's own modification time; no separate record of the restore is read
    // for it.
    KeptData data {.keptAt = kept.lastModified()};
    // Hidden and system files are asked for explicitly, because the iterator would otherwise pass
    // over them and the total would be too small.
    QDirIterator files(kept.filePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext())
        data.bytes += files.nextFileInfo().size();
    return data;
}

void BackupRestoreService::undoRestore()
{
    loggedCall(lcService(), "BackupRestoreService", "undoRestore", [] {
        FileDataService().bringBackReplacedData();
        StoreChanges::announceDataReplaced();
    });
}

bool BackupRestoreService::isProtected(const QString &backupPath)
{
    return BackupArchiveReader::isProtected(backupPath);
}

bool BackupRestoreService::passwordOpens(const QString &backupPath, const Secret &password)
{
    return BackupArchiveReader::passwordOpens(backupPath, password);
}

void BackupRestoreService::discardReplacedData()
{
    FileDataService::discardEarlierKeptData();
}

} // namespace hozonix
