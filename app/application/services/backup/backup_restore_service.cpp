#include "backup_restore_service.h"

#include "application/services/file_data/file_data_service.h"
#include "application/services/history/document_history_service.h"
#include "application/services/history/history_head.h"
#include "application/services/store_changes.h"
#include "application/services/version/version_service.h"
#include "infrastructure/backup/backup_archive_reader.h"
#include "infrastructure/backup/backup_files.h"
#include "infrastructure/database/connection_registry.h"
#include "utilities/crash_point.h"
#include "utilities/data_folders.h"
#include "utilities/error_text.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"
#include "utilities/work_folder.h"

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
        QHash<QString, QString> substitutes;
        HozonixVersionDatabaseProvider versionDatabase;
        HozonixDatabaseProvider mainDatabase;
        for (DatabaseProvider *provider : std::initializer_list<DatabaseProvider *> {&versionDatabase, &mainDatabase}) {
            if (!QFileInfo::exists(provider->filePath()))
                continue;
            const QString snapshot = snapshots.filePath(provider->databaseName());
            provider->backupTo(snapshot);
            substitutes.insert(provider->databaseName(), snapshot);
        }
        crashPoint("backup-snapshots-taken");
        // The manifest says where the history stood, as the snapshot has it.
        QJsonObject head;
        if (const QString snapshot = substitutes.value(mainDatabase.databaseName()); !snapshot.isEmpty()) {
            SQLite::Database database(snapshot.toStdString(), SQLite::OPEN_READONLY);
            head = HistoryHead::of(database).toJson();
        }
        BackupFiles::zipEncode(backupPath, substitutes, password, progress, head);
        return true;
    });
}

bool BackupRestoreService::restoreExecute(const QString &backupPath, const Secret &password,
                                          const ProgressCallback &progress)
{
    return loggedCall(lcService(), "BackupRestoreAreaView", "_restoreExecute", [&] {
        BackupFiles::zipDecode(backupPath, password, progress);
        // Everything that can fail happens to the unpacked set before it replaces the live data, so
        // the user gets either the old data and an error, or the restored data and success.
        try {
            const VersionStatus status = VersionService().databaseVersionCheck(DbSelect::restore);
            if (status == VersionStatus::newer) {
                FileDataService().deleteResotreDirectroy();
                return false;
            }
            if (status == VersionStatus::older)
                VersionService().setVersion(DbSelect::restore);
            DocumentHistoryService::recordRestore(backupPath);
            crashPoint("restore-version-recorded");
        } catch (...) {
            ConnectionRegistry::instance().closeUnder(DataFolders::restore());
            throw;
        }
        FileDataService().replaceDatabaseFile();
        StoreChanges::announceDataReplaced();
        return true;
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
    FileDataService::recoverDataFolders();
}

} // namespace hozonix
