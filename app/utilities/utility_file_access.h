#pragma once

#include <QString>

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
    static void deleteDirectory(const QString &path);
    // A real rename (never a copy), flushed in the parent folder. Returns the new path.
    static QString renameDirectory(const QString &path, const QString &newPath);
};

} // namespace hozonix
