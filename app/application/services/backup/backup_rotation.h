#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace hozonix {

// Scheduled backups in one folder, each named by the time it was made
// ("hozonix-20261216-031500.bak"), of which the newest are kept.
class BackupRotation
{
public:
    BackupRotation(QString folder, int keep);

    // The folder a scheduled backup goes to unless another is given: hozonix/backups in the
    // user's data folder ($XDG_DATA_HOME, usually ~/.local/share).
    static QString defaultFolder();

    // The newest backup of this naming in the folder; empty when there is none.
    static QString newestIn(const QString &folder);

    // Makes the folder (readable by its owner only) when it is missing. Raises on failure.
    void prepareFolder() const;
    QString pathFor(const QDateTime &madeAt) const;
    // Deletes the backups of this naming beyond the newest `keep`, oldest first; other files in
    // the folder are never touched. Returns the deleted paths.
    QStringList removeOldest() const;

private:
    static QStringList newestFirst(const QString &folder);

    QString m_folder;
    int m_keep;
};

} // namespace hozonix
