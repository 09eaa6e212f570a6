#pragma once

#include "utilities/secret.h"

#include <QString>

namespace hozonix {

// Whether a password fits a backup file, decided before anything of it is read: a protected backup
// needs the password that opens it, and one that is not protected takes none, so that nobody
// believes a backup protected that is not.
class BackupPassword
{
public:
    // Raises with the user's message when the password does not fit the backup.
    static void require(const QString &backupPath, const Secret &password);
};

} // namespace hozonix
