#pragma once

#include "backup_plan.h"
#include "utilities/secret.h"
#include "utilities/transfer_progress.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace hozonix {

// Writes the data folder and the databases into one ZIP file: "data/yyyyMM/" folders and their
// files, then "db/..." entries, "/" separators, each with the file's modification time and
// permission bits. Written beside the target under a temporary name, read back and checked,
// flushed, and only then renamed over the target, so a failed backup never harms an earlier one.
// With a password, the content of every file entry is encrypted with WinZip AES-256, which other
// ZIP tools read with the same password; the entries' names stay readable. The last entry is the
// manifest (backup_manifest.h), with the SHA-256 of every file entry computed as it was written.
//
// Two threads share the work: one reads each file once, takes its digest and deflates it; the
// other encrypts, authenticates and writes the archive (ZipArchiveWriter).
class BackupArchiveWriter
{
public:
    // `substitutes` maps a file below current\db (by file name) to the file whose content the
    // entry gets instead: the consistent snapshots of the databases.
    // An empty `password` writes the entries as they are. `manifestHistory` is the manifest's
    // "history"; `note` the archive's comment, left unencrypted.
    BackupArchiveWriter(QString dataFolder, QString databaseFolder, QHash<QString, QString> substitutes,
        Secret password, QJsonObject manifestHistory, QByteArray note = {});

    void write(const QString &targetPath, const ProgressCallback &progress);

private:
    // What was written of an entry, for the check that reads it back.
    struct WrittenEntry
    {
        QByteArray name;
        qint64 dataOffset = 0;
        qint64 storedSize = 0;
        quint32 storedCrc = 0; // of the stored bytes: what the disk must give back
    };

    std::vector<WrittenEntry> writeArchive(
        int fd, const QList<PlannedEntry> &entries, const ProgressCallback &progress) const;
    void verify(int fd, const QString &path, const std::vector<WrittenEntry> &entries) const;

    QString m_dataFolder;
    QString m_databaseFolder;
    QHash<QString, QString> m_substitutes;
    Secret m_password;
    QJsonObject m_manifestHistory;
    QByteArray m_note;
};

} // namespace hozonix
