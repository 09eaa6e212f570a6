/*
 * Stores the text read from documents' files and keeps it searchable through an FTS5 trigram
 * index, a table of text endings and a table of clues. ensure creates or upgrades all of this and
 * has to run before the other calls. A file found by nextUnread or unreadCurrentOf is read by the
 * caller and handed to record, which writes the text and then its clues; triggers carry the text
 * on into the index and the endings. Texts without clues wait in a queue that textsAwaitingClues
 * reads and storeClues empties. A document's current file is the one with its highest physical
 * file id, a rule repeated in several queries that must stay the same in each.
 */
#include "document_texts_table_provider.h"

#include "infrastructure/database/batched_fill.h"
#include "table_access.h"

#include "utilities/logging.h"

#include <SQLiteCpp/Transaction.h>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr auto provider = "DocumentTextsTableProvider";

// The current files (the newest of each document) after an id that have no row yet.
const QString unreadFiles = u"FROM physical_files p WHERE p.id > ?"
                            " AND p.id = (SELECT max(id) FROM physical_files WHERE electric_file_id = p.electric_file_id)"
                            " AND NOT EXISTS (SELECT 1 FROM document_texts t WHERE t.physical_file_id = p.id)"_s;

// Case-sensitive: the texts and the searched text are both in the stored full-width forms, so a
// phrase matches exactly where the text contains it, with no second look at the text. The search
// trusts the index's answer, so a store whose index was made otherwise gets this one (SQLite
// keeps the definition as written, less "IF NOT EXISTS").
const QString indexDefinition = u"CREATE VIRTUAL TABLE document_texts_index USING fts5"
                                " (content, content='document_texts', content_rowid='physical_file_id',"
                                " tokenize='trigram case_sensitive 1')"_s;

QStringList createQueries()
{
    // The index reads its content from document_texts and keeps no copy, so removing an entry
    // means handing it the exact old text with the 'delete' command; any other text would leave it
    // inconsistent. That is why the triggers pass old.content, and why an update removes before it
    // adds. The key of document_clues serves the search by clue, and its second index the deletion
    // by file.
    return {
        u"CREATE TABLE IF NOT EXISTS document_texts (physical_file_id INTEGER PRIMARY KEY,"
        " electric_file_id INTEGER NOT NULL, content TEXT NOT NULL, failure TEXT,"
        " read_at TIMESTAMP DEFAULT (datetime(CURRENT_TIMESTAMP,'localtime')))"_s,
        u"CREATE INDEX IF NOT EXISTS document_texts_by_electric_file ON document_texts (electric_file_id)"_s,
        QString(indexDefinition).replace(u"CREATE VIRTUAL TABLE "_s, u"CREATE VIRTUAL TABLE IF NOT EXISTS "_s),
        u"CREATE TRIGGER IF NOT EXISTS document_texts_after_insert AFTER INSERT ON document_texts BEGIN"
        " INSERT INTO document_texts_index (rowid, content) VALUES (new.physical_file_id, new.content); END"_s,
        u"CREATE TRIGGER IF NOT EXISTS document_texts_after_delete AFTER DELETE ON document_texts BEGIN"
        " INSERT INTO document_texts_index (document_texts_index, rowid, content)"
        " VALUES ('delete', old.physical_file_id, old.content); END"_s,
        u"CREATE TRIGGER IF NOT EXISTS document_texts_after_update AFTER UPDATE OF content ON document_texts BEGIN"
        " INSERT INTO document_texts_index (document_texts_index, rowid, content)"
        " VALUES ('delete', old.physical_file_id, old.content);"
        " INSERT INTO document_texts_index (rowid, content) VALUES (new.physical_file_id, new.content); END"_s,
        // The last two characters of each text, where the text index has no trigram that starts
        // with them: with it, a text of one or two characters is found through the index too.
        u"CREATE TABLE IF NOT EXISTS document_text_endings (physical_file_id INTEGER PRIMARY KEY,"
        " ending TEXT NOT NULL)"_s,
        u"CREATE TRIGGER IF NOT EXISTS document_text_endings_after_insert AFTER INSERT ON document_texts BEGIN"
        " INSERT OR REPLACE INTO document_text_endings (physical_file_id, ending)"
        " VALUES (new.physical_file_id, substr(new.content, -2)); END"_s,
        u"CREATE TRIGGER IF NOT EXISTS document_text_endings_after_delete AFTER DELETE ON document_texts BEGIN"
        " DELETE FROM document_text_endings WHERE physical_file_id = old.physical_file_id; END"_s,
        u"CREATE TRIGGER IF NOT EXISTS document_text_endings_after_update AFTER UPDATE OF physical_file_id, content"
        " ON document_texts BEGIN"
        " DELETE FROM document_text_endings WHERE physical_file_id = old.physical_file_id;"
        " INSERT OR REPLACE INTO document_text_endings (physical_file_id, ending)"
        " VALUES (new.physical_file_id, substr(new.content, -2)); END"_s,
        u"CREATE TABLE IF NOT EXISTS document_reading_tries (physical_file_id INTEGER PRIMARY KEY,"
        " tries INTEGER NOT NULL, last_failure TEXT NOT NULL)"_s,
        u"CREATE TABLE IF NOT EXISTS document_clues (clue TEXT NOT NULL, physical_file_id INTEGER NOT NULL,"
        " electric_file_id INTEGER NOT NULL, PRIMARY KEY (clue, physical_file_id)) WITHOUT ROWID"_s,
        u"CREATE INDEX IF NOT EXISTS document_clues_by_file ON document_clues (physical_file_id)"_s,
        u"CREATE TABLE IF NOT EXISTS document_clues_pending (physical_file_id INTEGER PRIMARY KEY)"_s,
    };
}

std::optional<QString> definitionOf(SQLite::Database &connection, const char *name)
{
    // Gives the CREATE text that SQLite keeps for the object, or nothing if there is none by that
    // name, which lets ensure tell a missing index from a different one.
    SQLite::Statement query(connection, "SELECT sql FROM sqlite_master WHERE name = ?");
    query.bind(1, name);
    if (!query.executeStep())
        return std::nullopt;
    return QString::fromStdString(query.getColumn(0).getString());
}

// The texts go into the empty index in batches, so that the splash can show how far it has got.
void fillIndex(SQLite::Database &connection, const PreparationProgress &progress)
{
    // Each batch takes the ids above the last end up to and including the new one, so gaps in the
    // ids do no harm and no text goes in twice. The index must be empty at the start, since
    // nothing here checks whether a text is already in it.
    fillInBatches(connection,
        {.count = "SELECT count(*) FROM document_texts",
         .batchEnd = "SELECT physical_file_id FROM document_texts WHERE physical_file_id > ?"
                     " ORDER BY physical_file_id LIMIT 1 OFFSET ?",
         .insert = "INSERT INTO document_texts_index (rowid, content) SELECT physical_file_id, content"
                   " FROM document_texts WHERE physical_file_id > ? AND physical_file_id <= ?",
         .batchSize = 2000},
        progress);
}

std::optional<UnreadStoredFile> firstUnread(SQLite::Database &connection, const QString &rest, const QStringList &arguments)
{
    // The rest is put straight after the WHERE clause of unreadFiles, so it may add an AND or an
    // ORDER BY. The first argument is always the id to start after; those of the rest follow. All
    // matching rows are read, so the rest has to narrow them to one.
    const QList<UnreadStoredFile> next = table_access::selectAll(connection,
        u"SELECT p.id, p.electric_file_id, p.save_filename "_s % unreadFiles % rest, arguments, [](SQLite::Statement &row) {
            return UnreadStoredFile { row.getColumn(0).getInt64(), row.getColumn(1).getInt64(),
                sql_value::text(row.getColumn(2)) };
        });
    return next.isEmpty() ? std::nullopt : std::optional(next.constFirst());
}

} // namespace

void DocumentTextsTableProvider::ensure(SQLite::Database &connection, const PreparationProgress &progress)
{
    // IMMEDIATE takes the write lock before the first look, so what is found below still holds
    // when it is acted on. An exception on the way rolls everything back, a dropped index
    // included. SQLite does not nest transactions, so the caller must not have one open on this
    // connection.
    SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
    const std::optional<QString> index = definitionOf(connection, "document_texts_index");
    // The comparison is on the exact text: even a changed space in indexDefinition makes every
    // store rebuild its index once.
    if (index && *index != indexDefinition) {
        qCInfo(lcDb).noquote() << u"DocumentTextsTableProvider: the text index is made anew, it was "_s % *index;
        connection.exec("DROP TABLE document_texts_index");
    }
    // These three are settled before the tables are created, because afterwards all of them exist
    // and a new one could not be told from an old one. A missing index and one just dropped both
    // count as not indexed, since the variable still holds the old definition.
    const bool indexed = index == indexDefinition;
    const bool cluesKept = table_access::tableExists(connection, u"document_clues"_s);
    const bool endingsKept = table_access::tableExists(connection, u"document_text_endings"_s);
    for (const QString &query : createQueries())
        connection.exec(query.toStdString());
    // The triggers see only later changes, so texts already stored are put into a new index here.
    // In a new store there are none.
    if (!indexed)
        fillIndex(connection, progress);
    // The same catch-up for the endings: a text ending in "abc" gets "bc", and a text of one
    // character gets that character.
    if (!endingsKept)
        connection.exec("INSERT INTO document_text_endings (physical_file_id, ending)"
                        " SELECT physical_file_id, substr(content, -2) FROM document_texts");
    // Texts read before their clues were kept have theirs taken in the background.
    if (!cluesKept)
        connection.exec("INSERT INTO document_clues_pending (physical_file_id) SELECT physical_file_id FROM document_texts");
    transaction.commit();
}

bool DocumentTextsTableProvider::exists(SQLite::Database &connection)
{
    return table_access::tableExists(connection, u"document_texts"_s);
}

bool DocumentTextsTableProvider::record(SQLite::Database &connection, const UnreadStoredFile &file,
                                        const StoredFileText &text)
{
    return table_access::logged(provider, "record", [&] {
        // The row is built from physical_files and only if the id still has the file name that was
        // read. If the file was removed or stored under another name during the reading, nothing
        // is written and the outdated text is dropped. excluded.read_at is the column's default
        // for the new row, so a repeated reading also renews the time.
        CachedStatement insert(connection,
            // An upsert, so that the index's update trigger takes the old text out (a replace would
            // delete the row without firing the delete trigger).
            u"INSERT INTO document_texts (physical_file_id, electric_file_id, content, failure)"
            " SELECT id, electric_file_id, ?, ? FROM physical_files WHERE id = ? AND save_filename = ?"
            " ON CONFLICT (physical_file_id) DO UPDATE SET content = excluded.content, failure = excluded.failure,"
            " read_at = excluded.read_at"_s);
        // The empty second value only holds the place and is bound again just below. NULL there
        // means that the reading succeeded, which currentText relies on.
        sql_value::bindAll(*insert, { text.content, QString(), sql_value::formatInteger(file.physicalFileId),
                                       file.saveFilename });
        if (text.failure)
            insert->bind(2, text.failure->toStdString());
        else
            insert->bind(2);
        // exec counts the rows of the statement itself and not those changed by triggers: 1 for a
        // new or an updated text, 0 if the file no longer matched. Clues are then left alone too.
        if (insert->exec() != 1)
            return false;
        // Text and clues are separate statements and no transaction is opened here, so they stand
        // or fall together only inside one held by the caller.
        storeClues(connection, { file.physicalFileId, file.electricFileId, text.content }, text.clues);
        return true;
    });
}

QList<TextAwaitingClues> DocumentTextsTableProvider::textsAwaitingClues(SQLite::Database &connection, int limit)
{
    return table_access::logged(provider, "textsAwaitingClues", [&] {
        // Reading does not take a text off the queue; storeClues does. Until that is called for a
        // text, the next call returns it again. The join passes over queued ids whose text is
        // gone.
        return table_access::selectAll(connection,
            u"SELECT t.physical_file_id, t.electric_file_id, t.content FROM document_clues_pending p"
            " JOIN document_texts t ON t.physical_file_id = p.physical_file_id ORDER BY p.physical_file_id LIMIT ?"_s,
            { sql_value::formatInteger(limit) }, [](SQLite::Statement &row) {
                return TextAwaitingClues { row.getColumn(0).getInt64(), row.getColumn(1).getInt64(),
                    sql_value::text(row.getColumn(2)) };
            });
    });
}

void DocumentTextsTableProvider::storeClues(SQLite::Database &connection, const TextAwaitingClues &text,
                                            const QStringList &clues)
{
    table_access::logged(provider, "storeClues", [&] {
        const QStringList id { sql_value::formatInteger(text.physicalFileId) };
        // Old clues go first, so a repeated reading leaves none that the new text lacks. The queue
        // entry goes even when the list of clues is empty, or a text without clues would be
        // offered again and again.
        table_access::execute(connection, u"DELETE FROM document_clues WHERE physical_file_id = ?"_s, id);
        table_access::execute(connection, u"DELETE FROM document_clues_pending WHERE physical_file_id = ?"_s, id);
        for (const QString &clue : clues) {
            // A clue that occurs twice in the list meets the primary key of clue and file, and OR
            // IGNORE keeps the first.
            table_access::execute(connection,
                u"INSERT OR IGNORE INTO document_clues (clue, physical_file_id, electric_file_id) VALUES (?, ?, ?)"_s,
                { clue, id.first(), sql_value::formatInteger(text.electricFileId) });
        }
    });
}

QList<ClueChoice> DocumentTextsTableProvider::choicesFor(SQLite::Database &connection, const QStringList &clues)
{
    return table_access::logged(provider, "choicesFor", [&] {
        QList<ClueChoice> choices;
        for (const QString &clue : clues) {
            // Only the record with archive_no 1 and the current file are joined, so neither
            // further records nor replaced files add to a document's count. If a clue stands in
            // three documents, two from supplier A and one from B, the result is A with 2 and B
            // with 1. A clue gives at most 10 names, in no promised order.
            choices += table_access::selectAll(connection,
                u"SELECT a.suppliers_name, count(*) FROM document_clues c"
                " JOIN archives a ON a.electric_file_id = c.electric_file_id AND a.archive_no = 1"
                " WHERE c.clue = ? AND c.physical_file_id ="
                " (SELECT max(id) FROM physical_files WHERE electric_file_id = c.electric_file_id)"
                " GROUP BY a.suppliers_name LIMIT 10"_s,
                { clue }, [&](SQLite::Statement &row) {
                    return ClueChoice { clue, sql_value::text(row.getColumn(0)), row.getColumn(1).getInt64() };
                });
        }
        return choices;
    });
}

int DocumentTextsTableProvider::countInterruptedTry(SQLite::Database &connection, const UnreadStoredFile &file,
                                                    const QString &failure)
{
    return table_access::logged(provider, "countInterruptedTry", [&] {
        // The first interruption stores and returns 1, the next 2; RETURNING hands back the new
        // count without a second query. No row goes into document_texts, so the file still counts
        // as unread and is only moved back in the order of nextUnread.
        return table_access::selectOne(connection,
            u"INSERT INTO document_reading_tries (physical_file_id, tries, last_failure) VALUES (?, 1, ?)"
            " ON CONFLICT (physical_file_id) DO UPDATE SET tries = tries + 1, last_failure = excluded.last_failure"
            " RETURNING tries"_s,
            { sql_value::formatInteger(file.physicalFileId), failure },
            [](SQLite::Statement &row) { return row.getColumn(0).getInt(); });
    });
}

void DocumentTextsTableProvider::forgetCurrent(SQLite::Database &connection, qint64 electricFileId)
{
    table_access::logged(provider, "forgetCurrent", [&] {
        // The current file is worked out anew in each statement, so this must run while the file
        // to forget is still the document's newest. Without any file max(id) is NULL, which equals
        // nothing, and no row is deleted.
        const QString current = u"(SELECT max(id) FROM physical_files WHERE electric_file_id = ?)"_s;
        const QStringList id { sql_value::formatInteger(electricFileId) };
        // Removing the text makes the file unread again, and the triggers clear its index entry
        // and ending. Tries and clues have no such triggers and are deleted one by one below.
        table_access::execute(connection, u"DELETE FROM document_texts WHERE physical_file_id = "_s % current, id);
        table_access::execute(connection, u"DELETE FROM document_reading_tries WHERE physical_file_id = "_s % current, id);
        table_access::execute(connection, u"DELETE FROM document_clues WHERE physical_file_id = "_s % current, id);
        table_access::execute(connection, u"DELETE FROM document_clues_pending WHERE physical_file_id = "_s % current, id);
    });
}

std::optional<UnreadStoredFile> DocumentTextsTableProvider::nextUnread(SQLite::Database &connection, qint64 afterId)
{
    return table_access::logged(provider, "nextUnread", [&] {
        // A document whose reading was interrupted (it may hang the reader again) waits until
        // every other has had its turn.
        return firstUnread(connection,
            u" ORDER BY EXISTS (SELECT 1 FROM document_reading_tries r WHERE r.physical_file_id = p.id), p.id LIMIT 1"_s,
            { sql_value::formatInteger(afterId) });
    });
}

std::optional<UnreadStoredFile> DocumentTextsTableProvider::unreadCurrentOf(SQLite::Database &connection,
                                                                           qint64 electricFileId)
{
    return table_access::logged(provider, "unreadCurrentOf", [&] {
        // Starting after 0 rules out no file, as ids given by SQLite begin at 1. No LIMIT is
        // needed, because a document has only one current file. Nothing comes back both when that
        // file has been read and when the document has none.
        return firstUnread(connection, u" AND p.electric_file_id = ?"_s,
                           { QString(u'0'), sql_value::formatInteger(electricFileId) });
    });
}

qint64 DocumentTextsTableProvider::countUnread(SQLite::Database &connection, qint64 afterId)
{
    return table_access::logged(provider, "countUnread", [&] {
        // Shares its condition with nextUnread, so for the same afterId it counts the files that
        // one can return, interrupted ones included.
        return table_access::selectOne(connection, u"SELECT count(*) "_s % unreadFiles, { sql_value::formatInteger(afterId) },
                                       [](SQLite::Statement &row) { return qint64(row.getColumn(0).getInt64()); });
    });
}

qint64 DocumentTextsTableProvider::newestPhysicalFileId(SQLite::Database &connection)
{
    return table_access::logged(provider, "newestPhysicalFileId", [&] {
        // Without files the result is 0, which as an afterId excludes nothing.
        return table_access::selectOne(connection, u"SELECT ifnull(max(id), 0) FROM physical_files"_s, {},
                                       [](SQLite::Statement &row) { return qint64(row.getColumn(0).getInt64()); });
    });
}

std::optional<StoredFileText> DocumentTextsTableProvider::currentText(SQLite::Database &connection,
                                                                     qint64 electricFileId)
{
    return table_access::logged(provider, "currentText", [&] {
        // Only the current file is asked for: once a file is replaced, this returns nothing until
        // the new one is read, and not the text of the old one.
        const QList<StoredFileText> rows = table_access::selectAll(connection,
            u"SELECT physical_file_id, content, failure FROM document_texts WHERE physical_file_id ="
            " (SELECT max(id) FROM physical_files WHERE electric_file_id = ?)"_s,
            { sql_value::formatInteger(electricFileId) }, [](SQLite::Statement &row) {
                StoredFileText text { row.getColumn(0).getInt64(), sql_value::text(row.getColumn(1)), std::nullopt };
                // A failed reading has a row as well, so its file no longer counts as unread; the
                // failure set here is what tells it from a text that is really empty.
                if (!row.getColumn(2).isNull())
                    text.failure = sql_value::text(row.getColumn(2));
                return text;
            });
        return rows.isEmpty() ? std::nullopt : std::optional(rows.constFirst());
    });
}

} // namespace hozonix
