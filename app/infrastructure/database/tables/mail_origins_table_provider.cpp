/*
 * Records which mail a document came from and answers questions from those records: the origin of
 * one document, whether a mail was itself registered, and which suppliers go with a sender's
 * address. transRecord writes one row per document inside the caller's transaction, and the other
 * methods only read. The supplier counts join these rows to archives by the document's id.
 */
#include "mail_origins_table_provider.h"

#include "table_access.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr auto provider = "MailOriginsTableProvider";

} // namespace

// electric_file_id is the primary key, so a second origin for the same document is refused. The
// two indexes serve the lookups in choicesFor and mailKept; neither is unique, as several
// documents can share a sender or a mail.
QStringList MailOriginsTableProvider::createQueries()
{
    return {
        u"CREATE TABLE IF NOT EXISTS mail_origins (electric_file_id INTEGER PRIMARY KEY REFERENCES electric_files(id),"
        " mail_sha256 TEXT NOT NULL, from_text TEXT NOT NULL, from_address TEXT NOT NULL, subject TEXT NOT NULL,"
        " sent_at TEXT, message_id TEXT NOT NULL, attachment_name TEXT NOT NULL)"_s,
        u"CREATE INDEX IF NOT EXISTS mail_origins_by_address ON mail_origins (from_address)"_s,
        u"CREATE INDEX IF NOT EXISTS mail_origins_by_mail ON mail_origins (mail_sha256)"_s,
    };
}

void MailOriginsTableProvider::transRecord(DbTransaction &transaction, qint64 electricFileId, const MailOrigin &origin)
{
    table_access::logged(provider, "transRecord", [&] {
        // A mail without a valid date passes a null string for sent_at, the one column besides the
        // key that is not declared NOT NULL. Qt::ISODate writes whole seconds, so milliseconds are
        // lost.
        table_access::execute(transaction.database(),
            u"INSERT INTO mail_origins (electric_file_id, mail_sha256, from_text, from_address, subject, sent_at,"
            " message_id, attachment_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            { sql_value::formatInteger(electricFileId), origin.mailSha256, origin.from, origin.fromAddress, origin.subject,
              origin.sentAt.isValid() ? origin.sentAt.toString(Qt::ISODate) : QString(), origin.messageId,
              origin.attachmentName });
    });
}

std::optional<MailOrigin> MailOriginsTableProvider::select(SQLite::Database &connection, qint64 electricFileId)
{
    return table_access::logged(provider, "select", [&]() -> std::optional<MailOrigin> {
        if (!table_access::tableExists(connection, u"mail_origins"_s))
            return std::nullopt;
        const QList<MailOrigin> rows = table_access::selectAll(connection,
            u"SELECT mail_sha256, from_text, from_address, subject, sent_at, message_id, attachment_name"
            " FROM mail_origins WHERE electric_file_id = ?"_s,
            { sql_value::formatInteger(electricFileId) }, [](SQLite::Statement &row) {
                // The column numbers follow the order of the SELECT list, so both must change
                // together. Text that is no ISO date gives an invalid QDateTime, the same state
                // that transRecord tests for.
                return MailOrigin { sql_value::text(row.getColumn(0)), sql_value::text(row.getColumn(1)),
                    sql_value::text(row.getColumn(2)), sql_value::text(row.getColumn(3)),
                    QDateTime::fromString(sql_value::text(row.getColumn(4)), Qt::ISODate),
                    sql_value::text(row.getColumn(5)), sql_value::text(row.getColumn(6)) };
            });
        return rows.isEmpty() ? std::nullopt : std::optional(rows.constFirst());
    });
}

bool MailOriginsTableProvider::mailKept(SQLite::Database &connection, const QString &mailSha256)
{
    return table_access::logged(provider, "mailKept", [&] {
        // The digest alone is not enough, because several documents can carry the same
        // mail_sha256; the condition on attachment_name picks the rows that count.
        return !table_access::selectAll(connection,
                    u"SELECT 1 FROM mail_origins WHERE mail_sha256 = ? AND attachment_name = '' LIMIT 1"_s,
                    { mailSha256 }, [](SQLite::Statement &) { return true; })
                    .isEmpty();
    });
}

QList<ClueChoice> MailOriginsTableProvider::choicesFor(SQLite::Database &connection, const QString &clue,
                                                       const QString &address)
{
    return table_access::logged(provider, "choicesFor", [&] {
        // Only `address` selects rows; `clue` is copied into each result. Joining on archive_no =
        // 1 leaves out later records of a document, so they do not change the counts. Three
        // documents, two stored with supplier A and one with B, give A with 2 and B with 1. At
        // most ten suppliers come back, in no promised order.
        return table_access::selectAll(connection,
            u"SELECT a.suppliers_name, count(*) FROM mail_origins m"
            " JOIN archives a ON a.electric_file_id = m.electric_file_id AND a.archive_no = 1"
            " WHERE m.from_address = ? GROUP BY a.suppliers_name LIMIT 10"_s,
            { address }, [&](SQLite::Statement &row) {
                return ClueChoice { clue, sql_value::text(row.getColumn(0)), row.getColumn(1).getInt64() };
            });
    });
}

} // namespace hozonix
