#pragma once

#include "secret.h"
#include "transfer_progress.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QString>

class QWidget;

namespace hozonix {

// File-system operations of the program. Paths below the data root are written with "\" as
// in the database ("current\db"); resolve() is the one place that turns them into native paths.
class UtilityFileAccess
{
public:
    // The program's data root (the platform's application-data folder for this program).
    static QString localPath();
    // The native path of a data-root-relative path with "\" separators.
    static QString resolve(const QString &relativePath);
    // Creates the folder and any missing parents, each new one its owner's only; an existing
    // folder is no error.
    static QString createDirectory(const QString &path);
    // Who may read a copy: its owner only (a file of the store), or as the umask says (a copy
    // the user asked for).
    enum class CopyAccess { ownerOnly, usual };
    // Copies the file and flushes the copy to disk before returning; a file already at the
    // target is replaced only once the copy is complete. Returns the target.
    static QString fileCopy(const QString &source, const QString &target, CopyAccess access);
    static void deleteFile(const QString &path);
    // The extension of a file name without any dot ("a.pdf" gives "pdf").
    static QString getExtension(const QString &fileName);
    static bool existsFile(const QString &path);
    // Flushes a folder's entries (new, renamed or removed files) to disk.
    static void syncDirectory(const QString &path);
    // Writes current\data and current\db into the backup file; the databases' entries take
    // their content from the snapshots named in `databaseSnapshots` (file name -> snapshot).
    // With a password, the entries are encrypted. `manifestHistory` goes into the backup's manifest.
    static void zipEncode(const QString &backupPath, const QHash<QString, QString> &databaseSnapshots,
                          const Secret &password, const ProgressCallback &progress = {},
                          const QJsonObject &manifestHistory = {});
    // Unpacks a backup file (with its password when it is protected) into an emptied data
    // root\restore; a failed unpacking leaves no restore folder behind.
    static void zipDecode(const QString &backupPath, const Secret &password, const ProgressCallback &progress = {});
    static void deleteDirectory(const QString &path);
    // A real rename (never a copy), flushed in the parent folder. Returns the new path.
    static QString renameDirectory(const QString &path, const QString &newPath);

    // Asks where to save a copy of the file and copies it there; nothing when the user cancels.
    // A failed copy raises.
    static QCoro::Task<void> fileDownload(QString suggestedName, QString sourcePath, QWidget *parent);
};

} // namespace hozonix
