/*
 * Compares the given password with the protection of the backup file and returns silently when
 * they fit; each mismatch leaves as an exception.
 */
#include "backup_password.h"

#include "infrastructure/backup/backup_archive_reader.h"
#include "infrastructure/backup/zip_support.h"
#include "utilities/error_text.h"

using namespace Qt::StringLiterals;

namespace hozonix {

void BackupPassword::require(const QString &backupPath, const Secret &password)
{
    if (!BackupArchiveReader::isProtected(backupPath)) {
        if (!password.isEmpty())
            throw runtimeError(u"このバックアップファイルはパスワードで保護されていません。"
                               "パスワードなしで作成されたバックアップです。"_s);
        return;
    }
    // Kept apart from a wrong password by its own exception type, so a caller can ask for the
    // missing one.
    if (password.isEmpty())
        throw zip_support::PasswordRequired();
    if (!BackupArchiveReader::passwordOpens(backupPath, password))
        throw zip_support::WrongPassword();
}

} // namespace hozonix
