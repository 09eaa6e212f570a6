#pragma once

#include <QString>
#include <QStringList>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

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
    // A full check of the backup found nothing wrong: remembered with the file's size and time,
    // so that a backup written over afterwards counts as unchecked again.
    static void rememberChecked(const QString &backupPath, const QDateTime &checkedAt);
    // When the backup, as it is now, was last checked in full; nothing when it was not.
    static std::optional<QDateTime> checkedAt(const QString &backupPath);
};

} // namespace hozonix
