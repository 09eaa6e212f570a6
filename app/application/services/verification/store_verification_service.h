#pragma once

#include "utilities/secret.h"
#include "utilities/transfer_progress.h"

#include <QString>

#include <optional>
#include <QStringList>

namespace hozonix {

// What a check of the store or of a backup found: one line of text for each problem.
struct VerificationReport
{
    qint64 storedFiles = 0;
    QStringList findings;
    // What the user should know beside the result: what the history was compared with.
    QStringList notes;

    bool sound() const { return findings.isEmpty(); }
};

// A backup the store's history is held against, with its password if it is protected.
struct BackupToCompare
{
    QString path;
    Secret password;
};

// Checks that the data are whole, without changing anything. Synchronous: run it off the UI
// thread.
class StoreVerificationService
{
public:
    // The live store: both databases (SQLite's integrity and foreign key checks), every stored
    // file of every document present, readable to its end and, where its digest is recorded,
    // of the recorded size and bytes; stored files no document refers to (reported only); and
    // the chain of the change history, which must go on from the given backup's or, without one,
    // from the newest backup's (HistoryContinuity). While the window is open, a file that appears or
    // changes during the check is looked at again before it is reported.
    VerificationReport verifyStore(const ProgressCallback &progress = {},
                                   const std::optional<BackupToCompare> &backup = std::nullopt);
    // A backup file: every entry read to its end (its CRC), then what it holds judged as a restore
    // judges it (BackupContentCheck); a backup without a manifest is a finding here. A password
    // is refused for a backup that has none, and required for one that has.
    VerificationReport verifyBackup(const QString &backupPath, const Secret &password,
                                    const ProgressCallback &progress = {});
};

} // namespace hozonix
