#pragma once

#include "history_audit.h"
#include "utilities/secret.h"

#include <SQLiteCpp/Database.h>

namespace hozonix {

// Whether the store's history goes on from a backup's: the backup's newest entry is still in the
// store with the same chain value, under the same store id, and the store holds at least the
// backup's tokens, the newest of them as it was. A store rewritten whole (every chain value
// recomputed, tokens dropped and taken anew) passes its own check, but not this one while the
// backup is out of its reach.
//
// What a backup says of its history is read from its note (the archive's comment, written
// unencrypted), so a protected backup is compared without its password; its manifest is read
// where the backup has no note, or when a password is given. A restore since the backup replaced
// the history on purpose: it is said, not found.
class HistoryContinuity
{
public:
    // Against the newest backups (BackupRecord::newestBackups: the last written and the newest
    // scheduled one), each of them; a note names each, or says why none was compared.
    static void checkAgainstNewestBackup(SQLite::Database &database, HistoryCheck &check);
    // Against the given backup. Raises when it cannot be read or says nothing of its history, and
    // for a protected backup without a note when the password is missing or wrong.
    static void checkAgainst(SQLite::Database &database, const QString &backupPath, const Secret &password,
                             HistoryCheck &check);
};

} // namespace hozonix
