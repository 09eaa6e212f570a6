#pragma once

#include "infrastructure/database/db_transaction.h"
#include "utilities/file_digest.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace hozonix {

// A stored file as the store's check and the digest filling read it.
struct StoredFileDigest
{
    qint64 physicalFileId = 0;
    qint64 electricFileId = 0;
    QString saveFilename;
    std::optional<FileDigest> digest; // absent until recorded
};

// Access to the table "file_hashes", beside the documents' own tables: the SHA-256 and size of
// each stored file, recorded when the file is stored.
class FileHashesTableProvider
{
public:
    static QStringList createQueries();

    void transRecord(DbTransaction &transaction, qint64 physicalFileId, const FileDigest &digest);
    // The same inside a transaction the caller holds on the connection.
    void record(SQLite::Database &connection, qint64 physicalFileId, const FileDigest &digest);
    // Every stored file, with its digest where one is recorded, in the order stored.
    void visitStoredFiles(SQLite::Database &connection, const std::function<void(const StoredFileDigest &)> &visit);
    qint64 countWithoutDigest(SQLite::Database &connection);
    // The next stored files without a digest after the one with the id given, in the order stored.
    QList<StoredFileDigest> selectWithoutDigest(SQLite::Database &connection, qint64 afterId, int limit);
    // The documents one of whose stored files (current or replaced) has these bytes, oldest first.
    QList<qint64> electricFileIdsWithSha256(SQLite::Database &connection, const QString &sha256);
};

} // namespace hozonix
