#pragma once

#include "utilities/secret.h"
#include "utilities/transfer_progress.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace hozonix {

// The backup and restore that the two screens run, each as one piece of data work.
class BackupRestoreService
{
public:
    // Writes all data into the backup file, encrypted when a password is given. False (and
    // nothing written) when the data were written by a newer program.
    bool backupExecute(const QString &backupPath, const Secret &password, const ProgressCallback &progress = {});

    // A restore in two steps, so that the user can be asked in between: the backup is unpacked
    // into "restore" and checked completely there (BackupContentCheck), then swapped in.
    struct Preparation
    {
        bool newer = false;    // written by a newer program: refused, and nothing unpacked is left
        bool unlisted = false; // no manifest: what only it could show is unknown (asked first)
    };
    // Raises RestoreRefused with the findings (nothing unpacked is left) and any error of reading;
    // the live data are never touched.
    Preparation prepareRestore(const QString &backupPath, const Secret &password, const ProgressCallback &progress = {});
    // Swaps the prepared set in; the replaced data become the kept set ("リストア前のデータ").
    void completeRestore(const QString &backupPath);
    // Removes a prepared set that will not be restored.
    void abandonRestore();
    // Both steps without a question: a backup without a manifest is refused. False (and the live
    // data untouched) when the backup was written by a newer program.
    bool restoreExecute(const QString &backupPath, const Secret &password, const ProgressCallback &progress = {});

    // What the last restore replaced, kept until the next one: when and how large.
    struct KeptData
    {
        QDateTime keptAt;
        qint64 bytes = 0;
    };
    static std::optional<KeptData> keptData();
    // Swaps the kept set back in; the data it replaces are kept in their turn.
    void undoRestore();

    // Whether the backup is protected by a password, and whether this one opens it.
    static bool isProtected(const QString &backupPath);
    static bool passwordOpens(const QString &backupPath, const Secret &password);
    // Removes the set kept before the last restore. Run after a restore or its undo; at the
    // latest the next start does it.
    void discardReplacedData();
};

} // namespace hozonix
