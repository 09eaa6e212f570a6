/*
 * Binds the archive writer and reader to the application's own folders: encoding reads the current
 * data and databases, decoding fills the restore folder, cleared beforehand and again after a
 * failed unpacking. Both log an exception's text and rethrow it, leaving the caller to handle the
 * failure.
 */
#include "backup_files.h"

#include "backup_archive_reader.h"
#include "backup_archive_writer.h"
#include "utilities/data_folders.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace hozonix {

void BackupFiles::zipEncode(const QString &backupPath, const QHash<QString, QString> &databaseSnapshots,
    const Secret &password, const ProgressCallback &progress, const QJsonObject &manifestHistory, const QByteArray &note)
{
    try {
        BackupArchiveWriter(UtilityFileAccess::resolve(u"current\\data"_s),
            UtilityFileAccess::resolve(u"current\\db"_s), databaseSnapshots, password, manifestHistory, note)
            .write(backupPath, progress);
    } catch (const std::exception &error) {
        qCDebug(lcService).noquote() << u"BackupFiles.zipEncode error. "_s % QString::fromUtf8(error.what());
        // Nothing to remove here: the writer's temporary file deletes itself unless it was renamed
        // over the target.
        throw;
    }
}

BackupContents BackupFiles::zipDecode(const QString &backupPath, const Secret &password, const ProgressCallback &progress)
{
    qCDebug(lcService) << "BackupFiles.zipDecode start.";
    // Files of an earlier attempt must never mix into the restored data.
    if (QFileInfo::exists(DataFolders::restore()))
        UtilityFileAccess::deleteDirectory(DataFolders::restore());
    // The clearing above stands outside the try, so an exception from it skips the log line and
    // removal below.
    BackupContents contents;
    try {
        contents = BackupArchiveReader(DataFolders::restore()).unpack(backupPath, password, progress);
    } catch (const std::exception &error) {
        qCDebug(lcService).noquote() << u"BackupFiles.zipDecode error. "_s % QString::fromUtf8(error.what());
        // Removal reports failure by its return value instead of throwing, so the caller still
        // gets the unpacking's own exception.
        if (!QDir(DataFolders::restore()).removeRecursively())
            qCWarning(lcService)
                << "BackupFiles.zipDecode: the partly unpacked restore folder stays until the next restore";
        throw;
    }
    qCDebug(lcService) << "BackupFiles.zipDecode end.";
    return contents;
}

} // namespace hozonix
