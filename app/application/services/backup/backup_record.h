#pragma once

#include <QString>

namespace hozonix {

// The backups a check holds the store's history against: the last one this program wrote,
// wherever it went ([backup] last= of "backups.ini" in the data root), and the newest scheduled
// one in the default folder of `hozonix-cli backup --keep`.
class BackupRecord
{
public:
    static void remember(const QString &backupPath);
    // The newer of the two by the file's time; empty when neither exists.
    static QString newestBackup();
};

} // namespace hozonix
