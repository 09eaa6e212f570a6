/*
 * Sets up the tables that speed up the search and turns searched texts into SQL conditions over
 * them. At open, ensure makes the tables that are missing, each with its triggers and first
 * contents in one transaction; after that the triggers keep them in step with the records. A
 * search asks available (or plain, for the way without indexes) what the database has and passes
 * the answer to the condition builders. Each builder returns SQL with its arguments in the order
 * of the placeholders, and falls back to LIKE or, without document texts, to a condition that is
 * never true.
 */
#include "search_index.h"

#include "infrastructure/database/batched_fill.h"
#include "infrastructure/database/sql_value.h"
#include "infrastructure/database/tables/table_access.h"
#include "utilities/logging.h"

#include <SQLiteCpp/Transaction.h>

#include <QElapsedTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix::search_index {

namespace {

// The trigram indexes answer only for texts of at least three characters (code points).
constexpr qsizetype shortestIndexedText = 3;

// The count decides when a name goes: with two records of one name, deleting the first leaves 1,
// deleting the second gives 0 and removes the row. The update trigger compares with IS NOT because
// a plain <> yields NULL when either name is NULL, and the change would be missed. It takes the
// old name off before it adds the new one; for a NULL old name the first two statements match no
// row.
const QStringList supplierNamesQueries {
    u"CREATE TABLE IF NOT EXISTS supplier_names (name TEXT PRIMARY KEY, records INTEGER NOT NULL) WITHOUT ROWID"_s,
    u"CREATE TRIGGER IF NOT EXISTS supplier_names_after_insert AFTER INSERT ON archives"
    " WHEN new.suppliers_name IS NOT NULL BEGIN"
    " INSERT INTO supplier_names (name, records) VALUES (new.suppliers_name, 1)"
    " ON CONFLICT (name) DO UPDATE SET records = records + 1; END"_s,
    u"CREATE TRIGGER IF NOT EXISTS supplier_names_after_delete AFTER DELETE ON archives"
    " WHEN old.suppliers_name IS NOT NULL BEGIN"
    " UPDATE supplier_names SET records = records - 1 WHERE name = old.suppliers_name;"
    " DELETE FROM supplier_names WHERE name = old.suppliers_name AND records <= 0; END"_s,
    u"CREATE TRIGGER IF NOT EXISTS supplier_names_after_update AFTER UPDATE OF suppliers_name ON archives"
    " WHEN old.suppliers_name IS NOT new.suppliers_name BEGIN"
    " UPDATE supplier_names SET records = records - 1 WHERE name = old.suppliers_name;"
    " DELETE FROM supplier_names WHERE name = old.suppliers_name AND records <= 0;"
    " INSERT INTO supplier_names (name, records) SELECT new.suppliers_name, 1 WHERE new.suppliers_name IS NOT NULL"
    " ON CONFLICT (name) DO UPDATE SET records = records + 1; END"_s,
};
void fillSupplierNames(SQLite::Database &database, const PreparationProgress &)
{
    // Grouping gives one row per name, so the plain INSERT meets no duplicate key in the new
    // table. NULL names are left out here as in the triggers, or the counts would not agree with
    // them.
    database.exec("INSERT INTO supplier_names (name, records) SELECT suppliers_name, count(*)"
                  " FROM archives WHERE suppliers_name IS NOT NULL GROUP BY suppliers_name");
}

// With content='archives' the index keeps no copy of the texts, so it can't look up what a removed
// row contained. The 'delete' command must therefore be given the old values exactly as they were
// indexed, and in the update trigger it must come before the new values go in. Other values would
// leave stale trigrams behind.
const QStringList archivesTextQueries {
    u"CREATE VIRTUAL TABLE IF NOT EXISTS archives_text USING fts5"
    " (item_name, remarks, content='archives', content_rowid='id', tokenize='trigram')"_s,
    u"CREATE TRIGGER IF NOT EXISTS archives_text_after_insert AFTER INSERT ON archives BEGIN"
    " INSERT INTO archives_text (rowid, item_name, remarks) VALUES (new.id, new.item_name, new.remarks); END"_s,
    u"CREATE TRIGGER IF NOT EXISTS archives_text_after_delete AFTER DELETE ON archives BEGIN"
    " INSERT INTO archives_text (archives_text, rowid, item_name, remarks)"
    " VALUES ('delete', old.id, old.item_name, old.remarks); END"_s,
    u"CREATE TRIGGER IF NOT EXISTS archives_text_after_update AFTER UPDATE OF item_name, remarks ON archives BEGIN"
    " INSERT INTO archives_text (archives_text, rowid, item_name, remarks)"
    " VALUES ('delete', old.id, old.item_name, old.remarks);"
    " INSERT INTO archives_text (rowid, item_name, remarks) VALUES (new.id, new.item_name, new.remarks); END"_s,
};
// The records go into the empty index in batches of ascending ids, so that the splash can show
// how far it has got (at a million records this takes a while).
void fillArchivesText(SQLite::Database &database, const PreparationProgress &progress)
{
    // Each range leaves out its lower id and takes in its upper one, so batches that share a
    // boundary id neither repeat nor skip a record, whatever gaps the ids have. All batches run
    // inside the transaction of ensureTable and become visible to other connections together.
    fillInBatches(database,
        {.count = "SELECT count(*) FROM archives",
         .batchEnd = "SELECT id FROM archives WHERE id > ? ORDER BY id LIMIT 1 OFFSET ?",
         .insert = "INSERT INTO archives_text (rowid, item_name, remarks)"
                   " SELECT id, item_name, remarks FROM archives WHERE id > ? AND id <= ?",
         .batchSize = 50000},
        progress);
}

// Which documents changed, in the order the changes were made: every write to a document, its
// records or its stored files leaves the document's id here, whoever makes it, so that a copy of
// the searched columns kept in memory can read again just what changed. Only the newest entries
// are kept; a copy older than those is read anew.
const QStringList searchChangesQueries {
    u"CREATE TABLE IF NOT EXISTS search_changes (seq INTEGER PRIMARY KEY AUTOINCREMENT, electric_file_id INTEGER)"_s,
    u"CREATE TRIGGER IF NOT EXISTS search_changes_kept AFTER INSERT ON search_changes BEGIN"
    " DELETE FROM search_changes WHERE seq <= new.seq - 20000; END"_s,
    u"CREATE TRIGGER IF NOT EXISTS search_changes_after_archive_insert AFTER INSERT ON archives BEGIN"
    " INSERT INTO search_changes (electric_file_id) VALUES (new.electric_file_id); END"_s,
    u"CREATE TRIGGER IF NOT EXISTS search_changes_after_archive_delete AFTER DELETE ON archives BEGIN"
    " INSERT INTO search_changes (electric_file_id) VALUES (old.electric_file_id); END"_s,
    u"CREATE TRIGGER IF NOT EXISTS search_changes_after_archive_update AFTER UPDATE OF id, electric_file_id,"
    " trading_date, money, suppliers_name, item_name, remarks ON archives BEGIN"
    " INSERT INTO search_changes (electric_file_id) VALUES (old.electric_file_id);"
    " INSERT INTO search_changes (electric_file_id) SELECT new.electric_file_id"
    " WHERE new.electric_file_id IS NOT old.electric_file_id; END"_s,
    u"CREATE TRIGGER IF NOT EXISTS search_changes_after_document_insert AFTER INSERT ON electric_files BEGIN"
    " INSERT INTO search_changes (electric_file_id) VALUES (new.id); END"_s,
    u"CREATE TRIGGER IF NOT EXISTS search_changes_after_document_delete AFTER DELETE ON electric_files BEGIN"
    " INSERT INTO search_changes (electric_file_id) VALUES (old.id); END"_s,
    u"CREATE TRIGGER IF NOT EXISTS search_changes_after_document_update AFTER UPDATE OF id, is_trash, group_id"
    " ON electric_files BEGIN"
    " INSERT INTO search_changes (electric_file_id) VALUES (old.id);"
    " INSERT INTO search_changes (electric_file_id) SELECT new.id WHERE new.id IS NOT old.id; END"_s,
    u"CREATE TRIGGER IF NOT EXISTS search_changes_after_file_insert AFTER INSERT ON physical_files BEGIN"
    " INSERT INTO search_changes (electric_file_id) VALUES (new.electric_file_id); END"_s,
    u"CREATE TRIGGER IF NOT EXISTS search_changes_after_file_delete AFTER DELETE ON physical_files BEGIN"
    " INSERT INTO search_changes (electric_file_id) VALUES (old.electric_file_id); END"_s,
    u"CREATE TRIGGER IF NOT EXISTS search_changes_after_file_update AFTER UPDATE OF id, electric_file_id"
    " ON physical_files BEGIN"
    " INSERT INTO search_changes (electric_file_id) VALUES (old.electric_file_id);"
    " INSERT INTO search_changes (electric_file_id) VALUES (new.electric_file_id); END"_s,
};
// The change list starts empty: it tells what changed since a copy was read, so records stored
// earlier need no entry.
void fillNothing(SQLite::Database &, const PreparationProgress &) {}

// Makes the table and its triggers and fills it from the records, all or nothing, when the table
// is not there yet.
bool ensureTable(SQLite::Database &database, const QString &table, const QStringList &queries,
                 void (*fill)(SQLite::Database &, const PreparationProgress &), const PreparationProgress &progress)
{
    // The table's presence stands for its triggers and contents too, as all three are committed
    // together. A query altered in one of the lists above therefore doesn't reach a database that
    // already has the table.
    if (table_access::tableExists(database, table))
        return false;
    // IMMEDIATE takes the write lock at once, so no other connection can change the records
    // between the first query and the commit. If a query or the fill throws, the destructor rolls
    // everything back, the table included, and the next open starts over.
    SQLite::Transaction transaction(database, SQLite::TransactionBehavior::IMMEDIATE);
    // The triggers exist before the fill runs, yet no record is counted twice: they fire on writes
    // to the source tables, which the fills only read.
    for (const QString &query : queries)
        database.exec(query.toStdString());
    fill(database, progress);
    transaction.commit();
    return true;
}

} // namespace

// Quoting makes words such as AND and signs such as * plain text for FTS5. A quote inside is
// doubled: 5" pipe becomes "5"" pipe".
QString phraseOf(const QString &text)
{
    QString phrase = text;
    phrase.replace(u'"', u"\"\""_s);
    return u'"' % phrase % u'"';
}

void ensure(SQLite::Database &database, const PreparationProgress &progress)
{
    QElapsedTimer timer;
    timer.start();
    // Both results are stored before they are tested, so that the second table is made even when
    // the first one was. Each table has its own transaction: if a later one fails, the earlier
    // ones stay and the next open makes just the rest.
    const bool supplierNamesMade = ensureTable(database, u"supplier_names"_s, supplierNamesQueries, fillSupplierNames, progress);
    const bool archivesTextMade = ensureTable(database, u"archives_text"_s, archivesTextQueries, fillArchivesText, progress);
    ensureTable(database, u"search_changes"_s, searchChangesQueries, fillNothing, progress);
    // The new change list doesn't count here, since it is empty and tells the planner nothing
    // about the stored records.
    if (!supplierNamesMade && !archivesTextMade)
        return;
    // The planner's figures on how the records spread over dates, amounts and names, so that it
    // takes an index only where it narrows the search.
    database.exec("ANALYZE");
    qCInfo(lcDb) << "search_index.ensure: search index made for the stored records in" << timer.elapsed() << "ms";
}

// The values follow the order of the fields in Available. One lookup answers for both document
// fields: where document_texts exists, its index is taken to exist as well.
Available available(SQLite::Database &database)
{
    const bool documentTexts = table_access::tableExists(database, u"document_texts"_s);
    return { table_access::tableExists(database, u"supplier_names"_s),
        table_access::tableExists(database, u"archives_text"_s), documentTexts, documentTexts };
}

// The document texts stay available because they are the data searched, not a shortcut to it;
// without them documentTextContaining would find nothing. With the index switched off, they are
// read with LIKE.
Available plain(SQLite::Database &database)
{
    return { false, false, table_access::tableExists(database, u"document_texts"_s), false };
}

namespace {

bool hasAsciiLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}

} // namespace

// Characters are counted as code points, since a character outside the basic plane takes two units
// in a QString: two of those have size() 4 but are too short for a trigram. "2024" passes, "A4-1"
// fails for its letter and "20" for its length.
bool textIndexMatchesLike(const QString &text)
{
    return !hasAsciiLetter(text) && text.toUcs4().size() >= shortestIndexedText;
}

// An empty text fails here and in textIndexMatchesLike; another text without ASCII letters passes
// exactly one of the two.
bool shortTextIndexMatchesLike(const QString &text)
{
    const qsizetype length = text.toUcs4().size();
    return !hasAsciiLetter(text) && length >= 1 && length < shortestIndexedText;
}

// LIKE is run once per distinct name instead of once per record: a name carried by 500 records is
// compared once. The result stays the same as long as supplier_names holds every name in use,
// which the triggers see to. A NULL name matches in neither form.
ColumnQuery supplierContaining(const QString &text, const Available &available)
{
    if (!available.supplierNames)
        return { u"suppliers_name"_s % QLatin1StringView(sql_value::likeContaining), { sql_value::containing(text) } };
    return { u"suppliers_name IN (SELECT name FROM supplier_names WHERE name"_s
            % QLatin1StringView(sql_value::likeContaining) % u")"_s,
        { sql_value::containing(text) } };
}

// The column name goes into the SQL as it stands, so it must be a fixed name that both archives
// and archives_text have, never user input.
ColumnQuery textContaining(const QString &column, const QString &text, const Available &available)
{
    ColumnQuery like { column % QLatin1StringView(sql_value::likeContaining), { sql_value::containing(text) } };
    if (!available.archivesText || text.toUcs4().size() < shortestIndexedText)
        return like;
    // MATCH narrows the records and LIKE decides. The trigram tokenizer as set up here folds the
    // case of more letters than LIKE does, so without the second condition records could appear
    // that LIKE doesn't find. The phrase comes first in the arguments because its placeholder
    // does.
    return { u"archives.id IN (SELECT rowid FROM archives_text WHERE "_s % column % u" MATCH ?) AND "_s
            % like.condition,
        { phraseOf(text), like.arguments.constFirst() } };
}

namespace {

// Only the text of the document's current file (its newest stored file) counts.
const QString currentFile = u"(SELECT max(id) FROM physical_files WHERE physical_files.electric_file_id = electric_files.id)"_s;

} // namespace

// The condition refers to electric_files of the enclosing query. A document without a stored file
// gives NULL as its current file and doesn't match.
ColumnQuery documentTextUnreadable(const Available &available)
{
    if (!available.documentTexts)
        return { u"0"_s, {} };
    return { u"EXISTS (SELECT 1 FROM document_texts WHERE document_texts.physical_file_id = "_s % currentFile
            % u" AND document_texts.failure IS NOT NULL)"_s, {} };
}

ColumnQuery documentTextContaining(const QString &text, const Available &available)
{
    if (!available.documentTexts)
        return { u"0"_s, {} };
    // Unlike textContaining, the indexed form has no LIKE after it to drop extra matches, so it is
    // taken only where both agree exactly. "2024" goes through the index; "PDF" (letters) and "20"
    // (too short) are compared with LIKE.
    if (!available.documentTextsIndex || !textIndexMatchesLike(text))
        return { u"EXISTS (SELECT 1 FROM document_texts WHERE document_texts.physical_file_id = "_s % currentFile
                % u" AND document_texts.content"_s % QLatin1StringView(sql_value::likeContaining) % u")"_s,
            { sql_value::containing(text) } };
    // This relies on the index using the stored file's id as its rowid.
    return { currentFile % u" IN (SELECT rowid FROM document_texts_index WHERE document_texts_index MATCH ?)"_s,
        { phraseOf(text) } };
}

} // namespace hozonix::search_index
