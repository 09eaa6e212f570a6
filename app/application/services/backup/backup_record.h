#pragma once

#include <QString>
#include <QStringList>

namespace hozonix {

// The backups a check holds the store's history against: the last one this program wrote,
// wherever it went ([backup] last= of "backups.ini" in the data root), and the newest scheduled
// one in the default folder of `hozonix-cli backup --keep`.
class BackupRecord
{
public:
    static void remember(const QString &backupPath);
    // Those of the two that exist, each once.
    static QStringList newestBackups();
};

} // namespace hozonix
