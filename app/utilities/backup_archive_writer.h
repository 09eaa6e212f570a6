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
    // Deflate level for entries that are compressed. (libzip reads level 0 as 9.)
    static constexpr int deflateLevel = 6;

    // `substitutes` maps a file below current\db (by file name) to the file whose content the
    // entry gets instead: the consistent snapshots of the databases.
    BackupArchiveWriter(QString dataFolder, QString databaseFolder, QHash<QString, QString> substitutes);

    void write(const QString &targetPath, const ProgressCallback &progress);

    // Whether deflate is worth it: a sample from the middle of the file (headers of PDFs are
    // text and would mislead) must shrink by at least 3 % at level 1.
    static bool worthCompressing(const QString &path, qint64 size);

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
    void planFolder(QList<PlannedEntry> &entries, const QString &folder, const QString &prefix, bool databases) const;
    void writeArchive(const QString &path, const QList<PlannedEntry> &entries, const ProgressCallback &progress) const;
    static void verify(const QString &path, const QList<PlannedEntry> &entries);

    QString m_dataFolder;
    QString m_databaseFolder;
    QHash<QString, QString> m_substitutes;
};

} // namespace hozonix
