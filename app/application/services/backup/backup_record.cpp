#include "backup_record.h"

#include "backup_rotation.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"

#include <QCryptographicHash>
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

// The key of a backup as it is now: its path, size and time of change.
QString checkedKey(const QString &backupPath)
{
    const QFileInfo file(backupPath);
    const QByteArray identity = (file.absoluteFilePath() % u'|' % QString::number(file.size()) % u'|'
                                 % QString::number(file.lastModified().toMSecsSinceEpoch())).toUtf8();
    return u"checked/"_s % QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(32));
}

void writeValue(const QString &key, const QVariant &value)
{
    QSettings stored = record();
    // Made for its owner only before anything is written into it, as every file of the data root.
    if (QFile file(stored.fileName()); !file.exists())
        file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner);
    stored.setValue(key, value);
    stored.sync();
    // A backup is written however the settings fare; only the later check misses it.
    if (stored.status() != QSettings::NoError)
        qCWarning(lcService).noquote() << u"BackupRecord: backups.ini could not be written"_s;
}

} // namespace

void BackupRecord::rememberChecked(const QString &backupPath, const QDateTime &checkedAt)
{
    writeValue(checkedKey(backupPath), checkedAt.toUTC().toString(Qt::ISODate));
}

std::optional<QDateTime> BackupRecord::checkedAt(const QString &backupPath)
{
    const QDateTime at = QDateTime::fromString(record().value(checkedKey(backupPath)).toString(), Qt::ISODate);
    return at.isValid() ? std::optional(at) : std::nullopt;
}

void BackupRecord::remember(const QString &backupPath)
{
    writeValue(u"backup/last"_s, QFileInfo(backupPath).absoluteFilePath());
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
