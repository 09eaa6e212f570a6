/*
 * Records a SHA-256 and a size for each stored file, lists files with or without them, and finds
 * documents by the digest of their bytes. Files that have no digest yet can be filled in by taking
 * batches from selectWithoutDigest and passing each result to record, with countWithoutDigest
 * telling how many are left. The listing queries share one row reader, which depends on the order
 * of their columns.
 */
#include "file_hashes_table_provider.h"

#include "table_access.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr auto provider = "FileHashesTableProvider";

// The LEFT JOIN keeps files without a digest, with NULL in the last two columns. readStoredFile
// takes the columns by position, so a change of order here has to be made there too.
const QString storedFilesQuery = u"SELECT p.id, p.electric_file_id, p.save_filename, h.sha256, h.size"
                                 " FROM physical_files p LEFT JOIN file_hashes h ON h.physical_file_id = p.id"_s;

StoredFileDigest readStoredFile(SQLite::Statement &row)
{
    StoredFileDigest file { row.getColumn(0).getInt64(), row.getColumn(1).getInt64(), sql_value::text(row.getColumn(2)),
        std::nullopt };
    // Both digest columns are NOT NULL in the table, so a NULL hash means that there is no digest
    // row, and the size needs no check of its own.
    if (!row.getColumn(3).isNull())
        file.digest = FileDigest { sql_value::text(row.getColumn(3)), row.getColumn(4).getInt64() };
    return file;
}

} // namespace

QStringList FileHashesTableProvider::createQueries()
{
    return {
        u"CREATE TABLE IF NOT EXISTS file_hashes (physical_file_id INTEGER PRIMARY KEY REFERENCES physical_files(id),"
        " sha256 TEXT NOT NULL, size INTEGER NOT NULL)"_s,
        u"CREATE INDEX IF NOT EXISTS file_hashes_by_sha256 ON file_hashes (sha256)"_s,
    };
}

void FileHashesTableProvider::transRecord(DbTransaction &transaction, qint64 physicalFileId, const FileDigest &digest)
{
    record(transaction.database(), physicalFileId, digest);
}

// The file id is the primary key, so recording a file again replaces its digest instead of adding
// a second one.
void FileHashesTableProvider::record(SQLite::Database &connection, qint64 physicalFileId, const FileDigest &digest)
{
    table_access::logged(provider, "record", [&] {
        table_access::execute(connection,
            u"INSERT OR REPLACE INTO file_hashes (physical_file_id, sha256, size) VALUES (?, ?, ?)"_s,
            { sql_value::formatInteger(physicalFileId), digest.sha256, sql_value::formatInteger(digest.size) });
    });
}

// Hands over the rows one at a time instead of collecting them. The visitor runs while the query
// is still open, and the reference it gets is valid for that call only, so it must copy what it
// wants to keep.
void FileHashesTableProvider::visitStoredFiles(
    SQLite::Database &connection, const std::function<void(const StoredFileDigest &)> &visit)
{
    table_access::logged(provider, "visitStoredFiles", [&] {
        // Without the table (a file no digest-keeping installation has written), no digest is known.
        const QString sql = table_access::tableExists(connection, u"file_hashes"_s)
            ? storedFilesQuery % u" ORDER BY p.id"_s
            : u"SELECT id, electric_file_id, save_filename, NULL, NULL FROM physical_files ORDER BY id"_s;
        SQLite::Statement query(connection, sql.toStdString());
        while (query.executeStep())
            visit(readStoredFile(query));
    });
}

// Stored file rows are never deleted and each has at most one digest, so the difference of the two
// counts is the number without one: two index counts instead of a look-up per stored file.
qint64 FileHashesTableProvider::countWithoutDigest(SQLite::Database &connection)
{
    return table_access::logged(provider, "countWithoutDigest", [&] {
        // With 10 files and 7 digests this gives 3. The outer max keeps the result at 0 should
        // there be more digest rows than files.
        return table_access::selectOne(
            connection,
            u"SELECT max(0, (SELECT count(*) FROM physical_files) - (SELECT count(*) FROM file_hashes))"_s, {},
            [](SQLite::Statement &row) { return qint64(row.getColumn(0).getInt64()); });
    });
}

// To go on, the caller passes the last id it received: with files 4, 6 and 9 lacking a digest and
// a limit of 2, afterId 0 gives 4 and 6, then afterId 6 gives 9. Moving on by id also gets past a
// file whose digest could not be made.
QList<StoredFileDigest> FileHashesTableProvider::selectWithoutDigest(
    SQLite::Database &connection, qint64 afterId, int limit)
{
    return table_access::logged(provider, "selectWithoutDigest", [&] {
        return table_access::selectAll(connection,
            storedFilesQuery % u" WHERE h.physical_file_id IS NULL AND p.id > ? ORDER BY p.id LIMIT ?"_s,
            { sql_value::formatInteger(afterId), sql_value::formatInteger(limit) }, readStoredFile);
    });
}

// DISTINCT names a document once even if several of its files have the same bytes. The text
// comparison is case-sensitive, so the hash must be written in the same letter case as the
// recorded ones.
QList<qint64> FileHashesTableProvider::electricFileIdsWithSha256(SQLite::Database &connection, const QString &sha256)
{
    return table_access::logged(provider, "electricFileIdsWithSha256", [&] {
        return table_access::selectAll(connection,
            u"SELECT DISTINCT p.electric_file_id FROM file_hashes h JOIN physical_files p ON p.id = h.physical_file_id"
            " WHERE h.sha256 = ? ORDER BY p.electric_file_id"_s,
            { sha256 }, [](SQLite::Statement &row) { return qint64(row.getColumn(0).getInt64()); });
    });
}

} // namespace hozonix
