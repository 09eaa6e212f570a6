#pragma once

#include "utilities/secret.h"
#include "utilities/transfer_progress.h"

#include <zip.h>

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace hozonix {

// Writes the data folder and the databases into one ZIP file: "data/yyyyMM/" folders and their
// files, then "db/..." entries, "/" separators, each with the file's modification time and
// permission bits. Written beside the target under a temporary name, read back and checked,
// flushed, and only then renamed over the target, so a failed backup never harms an earlier one.
// With a password, the content of every file entry is encrypted with WinZip AES-256, which other
// ZIP tools read with the same password; the entries' names stay readable. The last entry is the
// manifest (backup_manifest.h), with the SHA-256 of every file entry computed as it was written.
class BackupArchiveWriter
{
public:
    // Deflate level for entries that are compressed: on text-heavy documents level 5 takes two
    // thirds of the time of zip's default 6 for an archive about 6 % larger. (libzip reads 0 as 9.)
    static constexpr int deflateLevel = 5;

    // `substitutes` maps a file below current\db (by file name) to the file whose content the
    // entry gets instead: the consistent snapshots of the databases.
    // An empty `password` writes the entries as they are. `manifestHistory` is the manifest's
    // "history".
    BackupArchiveWriter(QString dataFolder, QString databaseFolder, QHash<QString, QString> substitutes,
                        Secret password, QJsonObject manifestHistory);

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
    void addEntry(zip_t *archive, zip_source_t *source, const PlannedEntry &entry) const;
    void verify(const QString &path, const QList<PlannedEntry> &entries) const;

    QString m_dataFolder;
    QString m_databaseFolder;
    QHash<QString, QString> m_substitutes;
    Secret m_password;
    QJsonObject m_manifestHistory;
};

} // namespace hozonix
