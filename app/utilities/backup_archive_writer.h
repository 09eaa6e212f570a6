#pragma once

#include "transfer_progress.h"

#include <QHash>
#include <QList>
#include <QString>

namespace hozonix {

// Writes the data folder and the databases into one ZIP file: "data/yyyyMM/" folders and their
// files, then "db/..." entries, "/" separators, each with the file's modification time and
// permission bits. Written beside the target under a temporary name, read back and checked,
// flushed, and only then renamed over the target, so a failed backup never harms an earlier one.
class BackupArchiveWriter
{
public:
    // Deflate level for entries that are compressed: on text-heavy documents level 5 takes two
    // thirds of the time of zip's default 6 for an archive about 6 % larger. (libzip reads 0 as 9.)
    static constexpr int deflateLevel = 5;

    // `substitutes` maps a file below current\db (by file name) to the file whose content the
    // entry gets instead: the consistent snapshots of the databases.
    BackupArchiveWriter(QString dataFolder, QString databaseFolder, QHash<QString, QString> substitutes);

    void write(const QString &targetPath, const ProgressCallback &progress);

private:
    struct PlannedEntry
    {
        QString name;
        QString source; // empty for a folder
        qint64 size = 0;
        qint64 modified = 0; // seconds since the epoch
        quint32 mode = 0;
        bool deflate = false;
    };

    QList<PlannedEntry> plan() const;
    void planFolder(QList<PlannedEntry> &entries, const QString &folder, const QString &prefix, bool databases,
                    class CompressibilityProbe &probe) const;
    void writeArchive(const QString &path, const QList<PlannedEntry> &entries, const ProgressCallback &progress) const;
    static void verify(const QString &path, const QList<PlannedEntry> &entries);

    QString m_dataFolder;
    QString m_databaseFolder;
    QHash<QString, QString> m_substitutes;
};

} // namespace hozonix
