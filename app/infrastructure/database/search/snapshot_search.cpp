/*
 * Answers a search from a connection's in-memory copy instead of its tables, and watches over
 * database searches that run while that copy is being read. `run` brings the copy up to date under
 * its lock, turns each condition into a bitmap over documents, supplier names or records, and then
 * tests the records in one backward pass. Conditions on groups and document texts are first
 * resolved to ids by SQL; odd records are judged by SQL with the plain WHERE text. An empty
 * optional from `run` tells the caller to ask the database, which differs from a result with a
 * count of zero.
 */
#include "snapshot_search.h"

#include <sqlite3.h>

#include "infrastructure/database/queries/list_query_texts.h"
#include "infrastructure/database/search_index.h"
#include "infrastructure/database/sql_value.h"
#include "infrastructure/database/statement_cache.h"
#include "infrastructure/database/tables/table_access.h"
#include "raw_statement.h"
#include "search_snapshot.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace hozonix::snapshot_search {

std::optional<std::string> needleOf(const QString &text)
{
    std::string needle = text.toStdString();
    if (needle.empty() || needle.find('\0') != std::string::npos)
        return std::nullopt;
    TextPool::fold(needle);
    return needle;
}

std::optional<int32_t> dayOf(const QDateTime &time)
{
    const QDate date = time.date();
    // An invalid date has year 0 in Qt and is turned away here as well. Four-digit years keep the
    // numbers in date order: 7 March 2024 becomes 20240000 + 300 + 7 = 20240307.
    if (date.year() < 1000 || date.year() > 9999)
        return std::nullopt;
    return int32_t(date.year() * 10000 + date.month() * 100 + date.day());
}

namespace {

// Beyond this many records with odd values, the database answers the whole search.
constexpr size_t mostOddRecords = 5000;

// The integers of the first column, ascending.
std::vector<qint64> ids(SQLite::Database &database, const QString &sql, const QStringList &arguments = {})
{
    RawStatement query(database, sql);
    query.bindTexts(arguments);
    std::vector<qint64> result;
    while (query.step()) {
        // Rows whose first column is NULL or of another type are passed over.
        if (query.type(0) == SQLITE_INTEGER)
            result.push_back(query.integer(0));
    }
    // `contains` does a binary search, so the order matters, and the queries carry no ORDER BY.
    // The check is one pass that spares the sort when the rows already come ascending.
    if (!std::is_sorted(result.begin(), result.end()))
        std::sort(result.begin(), result.end());
    return result;
}

bool contains(const std::vector<qint64> &sorted, qint64 value)
{
    return std::binary_search(sorted.begin(), sorted.end(), value);
}

// Ids (ascending) asked after for every document: one bit each where they lie close together.
class IdSet
{
public:
    explicit IdSet(std::vector<qint64> ids)
        : m_ids(std::move(ids))
    {
        // As the ids are ascending, the first and last bound them all. The limit of 2^28 keeps the
        // bitmap to 32 MiB at one bit per id; with a negative or larger id, or with no ids, it
        // stays empty and `contains` searches the vector.
        if (!m_ids.empty() && m_ids.front() >= 0 && m_ids.back() < (qint64(1) << 28)) {
            m_bits = Bitmap(size_t(m_ids.back()) + 1);
            for (const qint64 id : m_ids)
                m_bits.set(size_t(id));
        }
    }
    bool contains(qint64 id) const
    {
        // A document without a current file asks with `noValue`, which is negative and must be
        // turned away before the cast to size_t.
        if (m_bits.size() > 0)
            return id >= 0 && id < qint64(m_bits.size()) && m_bits.test(size_t(id));
        return hozonix::snapshot_search::contains(m_ids, id);
    }

private:
    std::vector<qint64> m_ids;
    Bitmap m_bits;
};

// The stored files whose text contains a text of one or two characters (without an ASCII letter):
// those with a trigram in the text index that starts with it, and those where it stands in the
// last two characters, which start no trigram.
std::vector<qint64> filesContainingShort(SQLite::Database &database, const QString &text)
{
    // The table belongs to the connection's temp schema and is made once; it lists the index's
    // terms, one row for each.
    database.exec("CREATE VIRTUAL TABLE IF NOT EXISTS temp.document_texts_terms"
                  " USING fts5vocab(main, document_texts_index, row)");
    // The terms that start with the text lie from the text itself up to the text with its last
    // code point raised by one: for "ab" that is from "ab" to below "ac". The text must not be
    // empty, as its last code point is changed.
    QList<uint> afterLast = text.toUcs4();
    afterLast.last() += 1;
    // The highest code point has no successor, so the range is then left open above.
    const bool bounded = afterLast.last() <= 0x10FFFF;
    RawStatement terms(database,
        bounded ? u"SELECT term FROM temp.document_texts_terms WHERE term >= ? AND term < ?"_s
                : u"SELECT term FROM temp.document_texts_terms WHERE term >= ?"_s);
    terms.bindTexts(bounded ? QStringList { text,
                        QString::fromUcs4(reinterpret_cast<const char32_t *>(afterLast.constData()), afterLast.size()) }
                            : QStringList { text });
    const std::string prefix = text.toStdString();
    std::vector<qint64> files;
    RawStatement term(database, u"SELECT rowid FROM document_texts_index WHERE document_texts_index MATCH ?"_s);
    while (terms.step()) {
        // The range only narrows the terms; this comparison of bytes decides, above all when the
        // range has no upper end.
        const std::string_view found = terms.text(0);
        if (found.substr(0, prefix.size()) != prefix)
            continue;
        // One statement serves every term, so it is reset before the next phrase is bound.
        term.reset();
        term.bindTexts({ search_index::phraseOf(QString::fromUtf8(found.data(), qsizetype(found.size()))) });
        while (term.step())
            files.push_back(term.integer(0));
    }
    RawStatement endings(database, u"SELECT physical_file_id FROM document_text_endings WHERE instr(ending, ?) > 0"_s);
    endings.bindTexts({ text });
    while (endings.step())
        files.push_back(endings.integer(0));
    // A file turns up once for each matching term and perhaps again for its ending, while `IdSet`
    // needs its ids ascending.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

// The stored files whose text contains the searched text: through the text index where it
// answers exactly, otherwise by reading the texts.
std::vector<qint64> filesContaining(SQLite::Database &database, const QString &text)
{
    if (!table_access::tableExists(database, u"document_texts"_s))
        return {};
    if (search_index::textIndexMatchesLike(text))
        return ids(database, u"SELECT rowid FROM document_texts_index WHERE document_texts_index MATCH ?"_s,
            { search_index::phraseOf(text) });
    if (search_index::shortTextIndexMatchesLike(text))
        return filesContainingShort(database, text);
    return ids(database,
        u"SELECT physical_file_id FROM document_texts WHERE content"_s % QLatin1StringView(sql_value::likeContaining),
        { sql_value::containing(text) });
}

// The documents that meet the conditions on documents: the trash, the group, the text of the
// current file.
Bitmap documentsMeeting(SQLite::Database &database, const SearchSnapshot &snapshot, const Filter &filter)
{
    // In these optionals, no value means no such condition, while an empty set is a condition that
    // no document meets.
    std::optional<std::vector<qint64>> groups;
    if (filter.groupName)
        groups = ids(database, u"SELECT id FROM groups WHERE name"_s % QLatin1StringView(sql_value::likeContaining),
            { sql_value::containing(*filter.groupName) });
    std::optional<IdSet> textFiles;
    if (filter.contentText)
        textFiles.emplace(filesContaining(database, *filter.contentText));
    std::optional<IdSet> unreadableFiles;
    if (filter.unreadableOnly)
        unreadableFiles.emplace(table_access::tableExists(database, u"document_texts"_s)
                ? ids(database, u"SELECT physical_file_id FROM document_texts WHERE failure IS NOT NULL"_s)
                : std::vector<qint64>());

    const std::vector<SearchSnapshot::Document> &documents = snapshot.documents();
    Bitmap meeting(documents.size());
    // The bit numbers are positions in `documents()`, the same ones that a record's `documents`
    // entry holds.
    for (size_t d = 0; d < documents.size(); ++d) {
        const SearchSnapshot::Document &document = documents[d];
        if (document.trash == filter.trash && (!groups || contains(*groups, document.group))
            && (!textFiles || textFiles->contains(document.currentFile))
            && (!unreadableFiles || unreadableFiles->contains(document.currentFile)))
            meeting.set(d);
    }
    return meeting;
}

// Which of the odd records the plain conditions keep, asked of the database.
std::vector<qint64> oddRecordsMeeting(
    SQLite::Database &database, const SearchSnapshot::Records &records, const ResultQuery &plainWhere)
{
    if (records.odd.empty())
        return {};
    QStringList idTexts;
    idTexts.reserve(qsizetype(records.odd.size()));
    // The ids are written into the statement as plain numbers, so the placeholders remain those of
    // the WHERE text alone. `run` has already limited how many there can be.
    for (const size_t position : records.odd)
        idTexts.append(QString::number(records.archiveIds[position]));
    // The WHERE text is put in as it stands, with its own WHERE keyword, and must hold together
    // when a further AND follows it.
    SQLite::Statement query(database,
        QString(u"SELECT archives.id FROM electric_files INNER JOIN archives ON electric_files.id = "
                u"archives.electric_file_id"
                " LEFT JOIN groups ON groups.id = electric_files.group_id "_s
            % plainWhere.whereQuery % u" AND archives.id IN ("_s % idTexts.join(u',') % u')')
            .toStdString());
    sql_value::bindAll(query, plainWhere.valueQuerys);
    std::vector<qint64> meeting;
    while (query.executeStep())
        meeting.push_back(query.getColumn(0).getInt64());
    std::sort(meeting.begin(), meeting.end());
    return meeting;
}

} // namespace

void prepare(SQLite::Database &database)
{
    if (const std::shared_ptr<SearchSnapshot> snapshot = SearchSnapshot::of(database)) {
        std::lock_guard lock(snapshot->mutex());
        snapshot->prepare(database);
    }
}

CutShortByTheCopy::CutShortByTheCopy(SQLite::Database &database)
    : m_database(database)
{
    std::shared_ptr<SearchSnapshot> snapshot = SearchSnapshot::of(database);
    if (!snapshot || !snapshot->readingAside())
        return;
    // The handler gets a bare pointer, so this shared ownership keeps the copy alive for as long
    // as the handler is set.
    m_snapshot = std::move(snapshot);
    // SQLite calls this about every 10000 steps of its virtual machine, and a nonzero result
    // interrupts the running statement. It reads only `readingAside`, which needs no lock. A
    // connection has one progress handler, so this replaces any set before.
    sqlite3_progress_handler(database.getHandle(), 10000,
        [](void *snapshot) { return int(!static_cast<SearchSnapshot *>(snapshot)->readingAside()); },
        m_snapshot.get());
}

CutShortByTheCopy::~CutShortByTheCopy()
{
    if (m_snapshot)
        sqlite3_progress_handler(m_database.getHandle(), 0, nullptr, nullptr);
}

bool CutShortByTheCopy::cut(const std::exception &failure) const
{
    const auto *sqlite = dynamic_cast<const SQLite::Exception *>(&failure);
    // An interrupt that comes while the copy is still being read has another cause and is not
    // counted as this cut.
    return m_snapshot && sqlite && sqlite->getErrorCode() == SQLITE_INTERRUPT && !m_snapshot->readingAside();
}

std::optional<SearchMatches> run(
    SQLite::Database &database, const Filter &filter, const ResultQuery &plainWhere, qsizetype firstCount)
{
    const std::shared_ptr<SearchSnapshot> snapshot = SearchSnapshot::of(database);
    if (!snapshot)
        return std::nullopt;
    // Held until the result is complete, since `records` refers into the copy and another thread's
    // update would change it underneath.
    std::lock_guard lock(snapshot->mutex());
    if (!snapshot->update(database))
        return std::nullopt;
    const SearchSnapshot::Records &records = snapshot->records();
    if (records.odd.size() > mostOddRecords)
        return std::nullopt;

    const Bitmap documents = documentsMeeting(database, *snapshot, filter);
    // One bit for each distinct supplier name, looked up through a record's `suppliers` entry; the
    // bitmaps for items and remarks have one bit for each record.
    const std::optional<Bitmap> suppliers = filter.supplier.empty()
        ? std::nullopt
        : std::optional(snapshot->supplierNames().containing(filter.supplier));
    const std::optional<Bitmap> items
        = filter.item.empty() ? std::nullopt : std::optional(records.items.containing(filter.item));
    const std::optional<Bitmap> remarksMeeting
        = filter.remarks.empty() ? std::nullopt : std::optional(records.remarks.containing(filter.remarks));
    const std::vector<qint64> oddMeeting = oddRecordsMeeting(database, records, plainWhere);

    // Backwards through the copy: the list's order.
    SearchMatches matches;
    // Both lists ascend, so one index walking down from the end of `odd` keeps pace with the
    // records. With odd positions 2 and 7 of ten records, it waits at 7 through records 9 and 8,
    // matches at 7, then waits for 2.
    size_t oddLeft = records.odd.size();
    for (size_t i = records.archiveIds.size(); i-- > 0;) {
        bool meets = false;
        if (oddLeft > 0 && records.odd[oddLeft - 1] == i) {
            --oddLeft;
            meets = contains(oddMeeting, records.archiveIds[i]);
        } else {
            // Bounds are inclusive. `noDate` and `noValue` equal the default lower bounds, so such
            // a record passes only while the lower bound is untouched; a condition with just an
            // upper bound has to raise the lower one too.
            meets = documents.test(size_t(records.documents[i])) && records.dates[i] >= filter.firstDay
                && records.dates[i] <= filter.lastDay && records.amounts[i] >= filter.leastAmount
                && records.amounts[i] <= filter.mostAmount
                && (!suppliers || suppliers->test(size_t(records.suppliers[i]))) && (!items || items->test(i))
                && (!remarksMeeting || remarksMeeting->test(i));
        }
        if (!meets)
            continue;
        // The pass goes on once the list is full, because the count covers every match.
        if (matches.firstArchiveIds.size() < firstCount)
            matches.firstArchiveIds.append(records.archiveIds[i]);
        ++matches.count;
    }
    return matches;
}

} // namespace hozonix::snapshot_search
