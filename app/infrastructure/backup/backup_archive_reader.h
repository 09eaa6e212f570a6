#pragma once

#include "backup_contents.h"
#include "utilities/secret.h"
#include "utilities/transfer_progress.h"

#include <QString>

#include <zip.h>

namespace hozonix {

// Unpacks a backup into an empty folder, entry by entry, without reading the whole file into
// memory. Every entry is checked before anything is written: a name that could reach outside
// the folder (absolute, a drive letter, a ".." component, read with "\" as "/"), a link or other
// special file or a repeated name refuses the whole backup, and so do encrypted entries when no
// password is given. Each entry is read to its end so that its CRC (and the authentication code
// of an encrypted one) is checked; the unpacked files are flushed to disk, readable by their
// owner only. What was unpacked is told with the digest of every file as written.
class BackupArchiveReader
{
public:
    explicit BackupArchiveReader(QString targetFolder);

    BackupContents unpack(const QString &backupPath, const Secret &password, const ProgressCallback &progress);

    // Whether the backup's entries are encrypted (a backup protected by a password).
    static bool isProtected(const QString &backupPath);
    // Whether the password opens the protected backup: its smallest encrypted entry is read to
    // its end with it. A damaged backup raises.
    static bool passwordOpens(const QString &backupPath, const Secret &password);

    // The archive's comment, which a backup writes unencrypted for the history's head; empty when
    // it has none or one past BackupContents::noteLimit. A file that is no archive raises.
    static QByteArray note(const QString &backupPath);
    static QByteArray noteIn(zip_t *archive);
    // The manifest alone, read with the password when the backup is protected; nothing when it has
    // none. A wrong or missing password raises.
    static std::optional<QByteArray> manifest(const QString &backupPath, const Secret &password);

    // The entry's path below the target folder, or empty when the name is refused.
    static QString safeRelativePath(const QString &entryName);

private:
    QString m_targetFolder;
};

} // namespace hozonix
