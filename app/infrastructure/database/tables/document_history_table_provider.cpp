/*
 * Keeps a log in an SQLite table whose entries are linked by a chain value and can afterwards be
 * neither updated nor deleted by ordinary statements, since triggers abort both. Appending reads
 * the newest entry and the last issued id, builds the next entry from them and writes it, so the
 * caller's transaction must cover the whole append: another writer in between would continue from
 * the same predecessor. Reads turn rows into entries through one shared function and return them
 * as lists or pass them one by one to a visitor. The class holds no state; what the calls share
 * lives in the database behind the connection they are given.
 */
#include "document_history_table_provider.h"

#include "table_access.h"
#include "utilities/clock.h"
#include "utilities/crash_point.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr auto provider = "DocumentHistoryTableProvider";
const QString table = u"document_history"_s;

// Columns are looked up by name, so a query must return all six, as SELECT * does. The values fill
// DocumentHistory by position, so their order here must follow the order of its fields.
DocumentHistory readEntry(SQLite::Statement &row)
{
    return {row.getColumn("id").getInt64(),
            row.getColumn("electric_file_id").getInt64(),
            QString::fromStdString(row.getColumn("recorded_at").getString()),
            QString::fromStdString(row.getColumn("kind").getString()),
            QString::fromStdString(row.getColumn("changes").getString()),
            QString::fromStdString(row.getColumn("chain").getString())};
}

// Every row of the result is read before the first is picked, so the query itself has to carry
// LIMIT 1. An empty table gives nothing instead of an error.
std::optional<DocumentHistory> oneEntry(SQLite::Database &connection, const QString &sql)
{
    const QList<DocumentHistory> rows = table_access::selectAll(connection, sql, {}, readEntry);
    return rows.isEmpty() ? std::nullopt : std::optional(rows.constFirst());
}

} // namespace

QStringList DocumentHistoryTableProvider::createQueries()
{
    // IF NOT EXISTS lets the list run again on a store that has the table. AUTOINCREMENT makes
    // SQLite remember the highest id, so ids are not reused. The index holds id after
    // electric_file_id, so one document's entries come out in id order without a sort.
    return {
        u"CREATE TABLE IF NOT EXISTS document_history (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " electric_file_id INTEGER NOT NULL, recorded_at TEXT NOT NULL, kind TEXT NOT NULL,"
        " changes TEXT NOT NULL, chain TEXT NOT NULL)"_s,
        u"CREATE INDEX IF NOT EXISTS document_history_by_electric_file ON document_history (electric_file_id, id)"_s,
        u"CREATE TRIGGER IF NOT EXISTS document_history_never_changes BEFORE UPDATE ON document_history"
        " BEGIN SELECT RAISE(ABORT, 'document_history entries are never changed'); END"_s,
        u"CREATE TRIGGER IF NOT EXISTS document_history_never_deleted BEFORE DELETE ON document_history"
        " BEGIN SELECT RAISE(ABORT, 'document_history entries are never deleted'); END"_s,
    };
}

DocumentHistory DocumentHistoryTableProvider::transAppend(DbTransaction &transaction, qint64 electricFileId,
                                                          const QString &kind, const QString &changes)
{
    return append(transaction.database(), electricFileId, kind, changes);
}

DocumentHistory DocumentHistoryTableProvider::append(SQLite::Database &connection, qint64 electricFileId,
                                                     const QString &kind, const QString &changes)
{
    return table_access::logged(provider, "append", [&] {
        failurePoint("history-recording");
        const std::optional<DocumentHistory> last = newest(connection);
        // The larger of the issued id and the newest stored id counts. With 7 issued and 5 the
        // newest left, the entry gets 8; in an empty store it gets 1. The time has a fixed width
        // with the year first, so comparing it as text, as the filter and min() do, gives the
        // order in time.
        DocumentHistory entry {std::max(lastIssuedId(connection), last ? last->id : 0) + 1, electricFileId,
                               Clock::now().toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s), kind, changes, {}};
        // The chain value comes last, when id, time and content are final. The first entry has no
        // predecessor and continues from an empty value.
        entry.chain = entry.chainAfter(last ? last->chain : QString());
        insert(connection, entry);
        return entry;
    });
}

void DocumentHistoryTableProvider::insert(SQLite::Database &connection, const DocumentHistory &entry)
{
    // The id is given explicitly and not left to SQLite, because the chain value was computed for
    // an entry that already had it. Nothing here checks that the chain fits the entry before it.
    table_access::insert(connection, table,
                         {{u"id"_s, QString::number(entry.id)},
                          {u"electric_file_id"_s, QString::number(entry.electricFileId)},
                          {u"recorded_at"_s, entry.recordedAt},
                          {u"kind"_s, entry.kind},
                          {u"changes"_s, entry.changes},
                          {u"chain"_s, entry.chain}});
}

QList<DocumentHistory> DocumentHistoryTableProvider::selectByElectricFileId(SQLite::Database &connection,
                                                                            qint64 electricFileId)
{
    return table_access::logged(provider, "selectByElectricFileId", [&] {
        // Sorted by id, not by time: the id follows the order of writing even if the clock was set
        // back.
        return table_access::selectAll(connection,
                                       u"SELECT * FROM document_history WHERE electric_file_id = ? ORDER BY id DESC"_s,
                                       {QString::number(electricFileId)}, readEntry);
    });
}

void DocumentHistoryTableProvider::visitAll(SQLite::Database &connection,
                                            const std::function<bool(const DocumentHistory &)> &visit)
{
    // Rows are read one at a time, so a long history is never held in memory as a whole. Rising
    // ids let a visitor compare each entry with the one before it.
    table_access::logged(provider, "visitAll", [&] {
        SQLite::Statement query(connection, "SELECT * FROM document_history ORDER BY id");
        while (query.executeStep()) {
            if (!visit(readEntry(query)))
                return;
        }
    });
}

void DocumentHistoryTableProvider::visitMatching(SQLite::Database &connection, const HistoryFilter &filter,
                                                 const std::function<bool(const DocumentHistory &)> &visit)
{
    table_access::logged(provider, "visitMatching", [&] {
        // Conditions and arguments grow in step, because the placeholders are filled by position.
        // A filter with nothing set leaves both empty and visits the whole table.
        QStringList conditions;
        QStringList arguments;
        // A bare date sorts before the same date with a time, so "2024-03-01" lets in "2024-03-01
        // 00:00:00.000".
        if (filter.from.isValid()) {
            conditions << u"recorded_at >= ?"_s;
            arguments << filter.from.toString(Qt::ISODate);
        }
        // The last day is included by comparing with the day after: for 2024-03-31 the limit is
        // "2024-04-01", which still lets in "2024-03-31 23:59:59.999".
        if (filter.to.isValid()) {
            conditions << u"recorded_at < ?"_s;
            arguments << filter.to.addDays(1).toString(Qt::ISODate);
        }
        if (filter.electricFileId) {
            conditions << u"electric_file_id = ?"_s;
            arguments << QString::number(*filter.electricFileId);
        }
        if (!filter.kind.isEmpty()) {
            conditions << u"kind = ?"_s;
            arguments << filter.kind;
        }
        if (!filter.supplier.isEmpty()) {
            QString pattern = filter.supplier;
            // Wildcards in the name are matched literally: 50%_a becomes 50\%\_a. The backslash
            // must be doubled first, or the backslashes added for % and _ would be doubled as
            // well.
            pattern.replace(u"\\"_s, u"\\\\"_s).replace(u"%"_s, u"\\%"_s).replace(u"_"_s, u"\\_"_s);
            pattern = u'%' % pattern % u'%';
            // An entry matches if its document's present records name the supplier or its own text
            // does, which also finds a name that was since changed. The brackets keep OR from
            // escaping the ANDs around it, and the two placeholders need the pattern twice.
            conditions << u"(electric_file_id IN (SELECT electric_file_id FROM archives WHERE suppliers_name LIKE ? ESCAPE '\\')"
                          " OR changes LIKE ? ESCAPE '\\')"_s;
            arguments << pattern << pattern;
        }
        const QString where = conditions.isEmpty() ? QString() : u" WHERE "_s % conditions.join(u" AND "_s);
        const QString sql = u"SELECT * FROM document_history"_s % where % u" ORDER BY id DESC"_s;
        SQLite::Statement query(connection, sql.toStdString());
        sql_value::bindAll(query, arguments);
        while (query.executeStep()) {
            if (!visit(readEntry(query)))
                return;
        }
    });
}

std::optional<DocumentHistory> DocumentHistoryTableProvider::first(SQLite::Database &connection)
{
    return table_access::logged(provider, "first", [&] {
        return oneEntry(connection, u"SELECT * FROM document_history ORDER BY id LIMIT 1"_s);
    });
}

QString DocumentHistoryTableProvider::earliestRecordedAt(SQLite::Database &connection)
{
    return table_access::logged(provider, "earliestRecordedAt", [&] {
        // The smallest time need not belong to the lowest id, so this does not go through first().
        // On an empty table min() gives NULL, which ifnull turns into the empty text.
        return table_access::selectOne(connection, u"SELECT ifnull(min(recorded_at), '') FROM document_history"_s, {},
                                       [](SQLite::Statement &row) { return QString::fromStdString(row.getColumn(0).getString()); });
    });
}

std::optional<QString> DocumentHistoryTableProvider::chainOf(SQLite::Database &connection, qint64 id)
{
    return table_access::logged(provider, "chainOf", [&]() -> std::optional<QString> {
        const QList<QString> chains = table_access::selectAll(
            connection, u"SELECT chain FROM document_history WHERE id = ?"_s, {QString::number(id)},
            [](SQLite::Statement &row) { return QString::fromStdString(row.getColumn(0).getString()); });
        return chains.isEmpty() ? std::nullopt : std::optional(chains.constFirst());
    });
}

std::optional<DocumentHistory> DocumentHistoryTableProvider::newest(SQLite::Database &connection)
{
    return table_access::logged(provider, "newest", [&] {
        return oneEntry(connection, u"SELECT * FROM document_history ORDER BY id DESC LIMIT 1"_s);
    });
}

qint64 DocumentHistoryTableProvider::lastIssuedId(SQLite::Database &connection)
{
    return table_access::logged(provider, "lastIssuedId",
                                [&] { return table_access::lastIssuedId(connection, u"document_history"_s); });
}

// Documents are never deleted and each gets its first entry when it is stored, so as a rule the
// documents and the documents with entries are as many: two counts over indexes say so without a
// look-up per document, and only a store with documents lacking entries is searched.
QList<qint64> DocumentHistoryTableProvider::electricFilesWithoutHistory(SQLite::Database &connection)
{
    return table_access::logged(provider, "electricFilesWithoutHistory", [&] {
        // Entries with id 0 belong to no document and are left out of the count. With 120
        // documents and 118 of them in the history the result is 2, and the search below runs.
        const qint64 missing = table_access::selectOne(
            connection,
            u"SELECT (SELECT count(*) FROM electric_files)"
            " - (SELECT count(DISTINCT electric_file_id) FROM document_history WHERE electric_file_id <> 0)"_s,
            {}, [](SQLite::Statement &row) { return qint64(row.getColumn(0).getInt64()); });
        if (missing == 0)
            return QList<qint64>();
        return table_access::selectAll(
            connection,
            u"SELECT id FROM electric_files WHERE NOT EXISTS"
            " (SELECT 1 FROM document_history WHERE document_history.electric_file_id = electric_files.id) ORDER BY id"_s,
            {}, [](SQLite::Statement &row) { return qint64(row.getColumn(0).getInt64()); });
    });
}

std::optional<QString> DocumentHistoryTableProvider::storeId(SQLite::Database &connection)
{
    return table_access::logged(provider, "storeId", [&]() -> std::optional<QString> {
        // createQueries does not make this table, so its absence is a normal state; selecting from
        // it then would throw.
        if (!table_access::tableExists(connection, QString::fromLatin1(storeTable)))
            return std::nullopt;
        const QList<QString> ids = table_access::selectAll(
            connection, u"SELECT store_id FROM document_history_store LIMIT 1"_s, {},
            [](SQLite::Statement &row) { return QString::fromStdString(row.getColumn(0).getString()); });
        return ids.isEmpty() ? std::nullopt : std::optional(ids.constFirst());
    });
}

void DocumentHistoryTableProvider::recordBeginning(SQLite::Database &connection, const QString &storeId,
                                                   const QString &beganAt)
{
    table_access::logged(provider, "recordBeginning", [&] {
        // There is no IF NOT EXISTS, so a second call throws and the recorded id stays. Table and
        // row belong in one transaction of the caller: after a failure between them storeId would
        // return nothing, yet a repeat would throw.
        connection.exec("CREATE TABLE document_history_store (store_id TEXT NOT NULL, began_at TEXT NOT NULL)");
        table_access::insert(connection, QString::fromLatin1(storeTable),
                             {{u"store_id"_s, storeId}, {u"began_at"_s, beganAt}});
    });
}

} // namespace hozonix
