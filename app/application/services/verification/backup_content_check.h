#pragma once

#include "store_verification_service.h"
#include "infrastructure/backup/backup_contents.h"

#include <SQLiteCpp/Database.h>

#include <QString>

namespace hozonix {

// Judges what a backup holds, once its entries have been read: the one check that both a restore
// (on the unpacked set, before it replaces anything) and the check of a backup file run.
// - every entry is of the backup's layout (data/..., the databases in db/, no SQLite companion
//   file that could be played back into a database);
// - in a protected backup, every file entry is encrypted;
// - both databases are present and pass SQLite's checks;
// - every stored file the main database names is present, with its recorded digest;
// - the history inside is checked as the store's is, and ends where the manifest says;
// - the manifest and the entries agree both ways: nothing missing, added or changed.
// A backup without a manifest is told apart (`manifestMissing`): what only the manifest could
// show is then not known, and the caller decides whether that is a finding or a question.
class BackupContentCheck
{
public:
    // `databaseFolder` holds the backup's databases as they were unpacked.
    BackupContentCheck(const BackupContents &contents, QString databaseFolder, bool protectedBackup);

    VerificationReport run();
    bool manifestMissing() const { return !m_contents.manifest.has_value(); }

    // What a backup without a manifest leaves unchecked, in words.
    static QString missingManifestText();

private:
    void checkLayout();
    void checkEncryption();
    void checkMainDatabase(const QString &path);
    void checkReferencedFiles(SQLite::Database &database);
    void checkHistory(SQLite::Database &database);
    void checkManifest();

    const BackupContents &m_contents;
    QString m_databaseFolder;
    bool m_protected;
    VerificationReport m_report;
};

} // namespace hozonix
