#pragma once

#include "transfer_progress.h"

#include <QString>

namespace hozonix {

// Unpacks a backup into an empty folder, entry by entry, without reading the whole file into
// memory. Every entry is checked before anything is written: a name that could reach outside
// the folder (absolute, a drive letter, a ".." component, read with "\" as "/"), a link or other
// special file, an encrypted entry or a repeated name refuses the whole backup. Each entry is
// read to its end so that its CRC is checked, and the unpacked files are flushed to disk.
class BackupArchiveReader
{
public:
    explicit BackupArchiveReader(QString targetFolder);

    void unpack(const QString &backupPath, const ProgressCallback &progress);

    // The entry's path below the target folder, or empty when the name is refused.
    static QString safeRelativePath(const QString &entryName);

private:
    QString m_targetFolder;
};

} // namespace hozonix
