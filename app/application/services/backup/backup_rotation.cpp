/*
 * Names scheduled backups by their time and finds or deletes them by that name alone, without
 * opening a file or reading its date. Listing, newest and removal share newestFirst, so a change
 * to the name in pathFor must be made in the pattern too.
 */
#include "backup_rotation.h"

#include "utilities/error_text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The time in the name sorts as text in the order the backups were made.
const QRegularExpression &rotatedName()
{
    // Anchored at both ends, so "hozonix-20261216-031500.bak.tmp" is no match and is left alone.
    static const QRegularExpression pattern(u"^hozonix-\\d{8}-\\d{6}\\.bak$"_s);
    return pattern;
}

} // namespace

BackupRotation::BackupRotation(QString folder, int keep)
    : m_folder(std::move(folder))
    , m_keep(keep)
{
}

QString BackupRotation::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) % u"/hozonix/backups"_s;
}

void BackupRotation::prepareFolder() const
{
    // A folder that already exists keeps its permissions.
    if (QDir(m_folder).exists())
        return;
    if (!QDir().mkpath(m_folder)
        || !QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw runtimeError(u"バックアップの保存先フォルダを作成できません："_s % QDir::toNativeSeparators(m_folder));
}

QString BackupRotation::pathFor(const QDateTime &madeAt) const
{
    // Precise to the second: two backups made within one second get the same path.
    return QDir(m_folder).filePath(u"hozonix-"_s % madeAt.toString(u"yyyyMMdd-HHmmss"_s) % u".bak"_s);
}

QStringList BackupRotation::newestFirst(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::Reversed);
    names.removeIf([](const QString &name) { return !rotatedName().match(name).hasMatch(); });
    return names;
}

QString BackupRotation::newestIn(const QString &folder)
{
    const QStringList names = newestFirst(folder);
    return names.isEmpty() ? QString() : QDir(folder).filePath(names.constFirst());
}

QStringList BackupRotation::removeOldest() const
{
    const QStringList names = newestFirst(m_folder);
    QStringList removed;
    // The list starts with the newest, so with m_keep at 3 and five backups the indexes 3 and 4
    // are deleted.
    for (qsizetype i = m_keep; i < names.size(); ++i) {
        const QString path = QDir(m_folder).filePath(names.at(i));
        if (!QFile::remove(path))
            throw runtimeError(u"古いバックアップを削除できません："_s % QDir::toNativeSeparators(path));
        removed.append(path);
    }
    return removed;
}

} // namespace hozonix
