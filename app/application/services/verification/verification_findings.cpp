/*
 * Holds the database checks and the wording of findings in one place, so that the same problem
 * reads alike wherever it is found. The functions return or append text and leave it to the caller
 * to decide what a finding means.
 */
#include "verification_findings.h"

#include "infrastructure/database/hozonix_database_provider.h"
#include "infrastructure/database/version_database_provider.h"

#include <SQLiteCpp/Statement.h>

using namespace Qt::StringLiterals;

namespace hozonix::verification {

QString mainDatabaseName()
{
    return HozonixDatabaseProvider().databaseName();
}

QString versionDatabaseName()
{
    return HozonixVersionDatabaseProvider().databaseName();
}

QString unreadable(const QString &label, const SQLite::Exception &error)
{
    return label % u"：データベースを読み込めません（"_s % QString::fromUtf8(error.what()) % u"）"_s;
}

void checkDatabase(SQLite::Database &database, const QString &label, QStringList &findings)
{
    try {
        // SQLite answers with the single row "ok" when nothing is wrong, otherwise with a row for
        // each problem.
        SQLite::Statement integrity(database, "PRAGMA integrity_check");
        while (integrity.executeStep()) {
            const QString line = QString::fromStdString(integrity.getColumn(0).getString());
            if (line != u"ok"_s)
                findings.append(label % u"：整合性の検査で異常があります（"_s % line % u"）"_s);
        }
        // Each row is one violation: the table, the row ID and the table referred to.
        SQLite::Statement foreignKeys(database, "PRAGMA foreign_key_check");
        while (foreignKeys.executeStep())
            findings.append(label
                % u"：表 %1 の行 %2 が参照する表 %3 の行がありません"_s.arg(
                    QString::fromStdString(foreignKeys.getColumn(0).getString()),
                    QString::number(foreignKeys.getColumn(1).getInt64()),
                    QString::fromStdString(foreignKeys.getColumn(2).getString())));
    } catch (const SQLite::Exception &error) {
        // A database too damaged to query becomes a finding too. Those already gathered stay, and
        // the caller can go on.
        findings.append(unreadable(label, error));
    }
}

QString fileLabel(const StoredFileDigest &file)
{
    return u"文書ID "_s % QString::number(file.electricFileId) % u" のファイル "_s % file.saveFilename;
}

QString digestMismatch(const StoredFileDigest &file, const FileDigest &read)
{
    // A file without a recorded digest has nothing to be compared with and gives no finding.
    if (!file.digest || *file.digest == read)
        return {};
    // The size is compared first because it tells the user more, such as a file cut short, than a
    // differing hash does.
    if (file.digest->size != read.size)
        return fileLabel(file)
            % u"：大きさが記録と違います（記録 %1 バイト、実際 %2 バイト）"_s.arg(file.digest->size).arg(read.size);
    return fileLabel(file) % u"：内容が記録と違います（SHA-256 が一致しません）"_s;
}

QList<StoredFileDigest> storedFiles(SQLite::Database &database)
{
    QList<StoredFileDigest> files;
    // Collected in full, so callers can take their time reading files after the query is over.
    FileHashesTableProvider().visitStoredFiles(database, [&](const StoredFileDigest &file) { files.append(file); });
    return files;
}

} // namespace hozonix::verification
