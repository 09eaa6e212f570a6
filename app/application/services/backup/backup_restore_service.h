#pragma once

#include "utilities/transfer_progress.h"

#include <QString>

namespace hozonix {

// The backup and restore that the two screens run, each as one piece of data work.
class BackupRestoreService
{
public:
    // Writes all data into the backup file. False (and nothing written) when the data were
    // written by a newer program.
    bool backupExecute(const QString &backupPath, const ProgressCallback &progress = {});
    // Replaces all data with the backup's. False (and the live data untouched) when the backup
    // was written by a newer program.
    bool restoreExecute(const QString &backupPath, const ProgressCallback &progress = {});
    // Removes what a restore replaced. Run after restoreExecute; at the latest the next start does it.
    void discardReplacedData();
};

} // namespace hozonix
