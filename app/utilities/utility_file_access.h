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
    // Creates the folder and any missing parents; an existing folder is no error.
    static QString createDirectory(const QString &path);
};

} // namespace hozonix
