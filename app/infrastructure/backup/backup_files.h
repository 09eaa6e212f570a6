#pragma once

#include "backup_contents.h"
#include "utilities/secret.h"
#include "utilities/transfer_progress.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

namespace hozonix {

// The live data as one backup file, and a backup file unpacked into the data root's "restore".
class BackupFiles
{
public:
    // Writes current\data and current\db into the backup file; the databases' entries take
    // their content from the snapshots named in `databaseSnapshots` (file name -> snapshot).
    // With a password, the entries are encrypted. `manifestHistory` goes into the backup's manifest,
    // `note` into the archive's comment, unencrypted.
    static void zipEncode(const QString &backupPath, const QHash<QString, QString> &databaseSnapshots,
        const Secret &password, const ProgressCallback &progress = {}, const QJsonObject &manifestHistory = {},
        const QByteArray &note = {});
    // Unpacks a backup file (with its password when it is protected) into an emptied data
    // root\restore and tells what it unpacked; a failed unpacking leaves no restore folder behind.
    static BackupContents zipDecode(const QString &backupPath, const Secret &password, const ProgressCallback &progress = {});
};

} // namespace hozonix
