#include "backup_record.h"

#include "backup_rotation.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Beside the user's settings.ini, which it would rewrite (and lose its comments) at every backup.
QSettings record()
{
    return QSettings(QDir(UtilityFileAccess::localPath()).filePath(u"backups.ini"_s), QSettings::IniFormat);
}

} // namespace

void BackupRecord::remember(const QString &backupPath)
{
    QSettings stored = record();
    // Made for its owner only before anything is written into it, as every file of the data root.
    if (QFile file(stored.fileName()); !file.exists())
        file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner);
    stored.setValue(u"backup/last"_s, QFileInfo(backupPath).absoluteFilePath());
    stored.sync();
    // A backup is written however the settings fare; only the later check misses it.
    if (stored.status() != QSettings::NoError)
        qCWarning(lcService).noquote() << u"BackupRecord.remember: backups.ini could not be written"_s;
}

QStringList BackupRecord::newestBackups()
{
    QStringList backups;
    QStringList seen;
    for (const QString &candidate : {record().value(u"backup/last"_s).toString(),
                                     BackupRotation::newestIn(BackupRotation::defaultFolder())}) {
        const QFileInfo file(candidate);
        if (candidate.isEmpty() || !file.isFile() || seen.contains(file.canonicalFilePath()))
            continue;
        seen.append(file.canonicalFilePath());
        backups.append(file.absoluteFilePath());
    }
    return backups;
}

} // namespace hozonix
