#pragma once

#include "utilities/secret.h"
#include "utilities/transfer_progress.h"

#include <QString>

namespace hozonix {

// The backup and restore that the two screens run, each as one piece of data work.
class BackupRestoreService
{
public:
    // Writes all data into the backup file, encrypted when a password is given. False (and
    // nothing written) when the data were written by a newer program.
    bool backupExecute(const QString &backupPath, const Secret &password, const ProgressCallback &progress = {});
    // Replaces all data with the backup's (opened with its password when it is protected). False
    // (and the live data untouched) when the backup was written by a newer program.
    bool restoreExecute(const QString &backupPath, const Secret &password, const ProgressCallback &progress = {});
    // Whether the backup is protected by a password, and whether this one opens it.
    static bool isProtected(const QString &backupPath);
    static bool passwordOpens(const QString &backupPath, const Secret &password);
    // Removes what a restore replaced. Run after restoreExecute; at the latest the next start does it.
    void discardReplacedData();
};

} // namespace hozonix
