/*
 * Keeps a copy of the searched columns in memory and brings it up to date from the search_changes
 * log. Documents are held by ascending id; their records lie in parallel columns, grouped by
 * document and newest first, so one index means the same record in each column. update() is the
 * entry: it returns at once when the log has not moved, puts changed documents in place through
 * refresh(), or reads everything through load(). The first copy can be read by a second thread
 * into a separate object, which update() takes in after that thread is done.
 */
#include "search_snapshot.h"

#include "raw_statement.h"

#include "infrastructure/database/statement_cache.h"
#include "infrastructure/database/tables/table_access.h"
#include "utilities/logging.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <QElapsedTimer>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// More changed documents than this are read faster with the whole table.
constexpr size_t mostChangedDocuments = 2000;
// Up to this many changed documents are put in place one by one; more make a new copy.
constexpr size_t mostSplicedDocuments = 16;

qint64 idOf(const SearchSnapshot::Document &document)
{
    return document.id;
}
qint64 idOf(qint64 id)
{
    return id;
}

// readRecord() and readDocument() fetch these columns by number, so the order here and the indexes
// there must change together.
const QString recordColumns
    = u"SELECT id, electric_file_id, trading_date, money, suppliers_name, item_name, remarks FROM archives"_s;
const QString documentColumns = u"SELECT id, is_trash, group_id FROM electric_files"_s;

// "yyyy-MM-dd HH:mm:ss" as yyyymmdd, when the text compares with the search's bounds ("… 00:00:00"
// and "… 23:59:59") exactly as its date does.
std::optional<int32_t> dateKey(std::string_view text)
{
    // "2024-03-15 10:20:30" fits and becomes 20240315. A date without a time, or with a "T" in the
    // middle, does not fit and gives nothing.
    static constexpr std::string_view pattern = "dddd-dd-dd dd:dd:dd";
    if (text.size() != pattern.size())
        return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i])
            return std::nullopt;
    }
    // "2024-03-15 24:00:00" sorts after that day's upper bound "2024-03-15 23:59:59", so judging
    // it by its date alone would give another result than the text comparison.
    if (text.substr(11) > "23:59:59")
        return std::nullopt;
    int32_t key = 0;
    // These are the digit positions of the date; 4 and 7 are the hyphens. Eight digits reach
    // 99999999 at most, which fits 32 bits.
    for (size_t i : { 0, 1, 2, 3, 5, 6, 8, 9 })
        key = key * 10 + (text[i] - '0');
    return key;
}

} // namespace

// What was read from the database: whole tables, or the changed documents.
struct SearchSnapshot::Fresh
{
    // One row of archives in the copy's terms. `supplier` is an index into the snapshot's supplier
    // names, and `odd` marks a record with a value the copy cannot represent exactly; its position
    // ends up in the copy's list of odd records.
    struct Record
    {
        qint64 archiveId;
        qint64 documentId;
        int32_t date;
        qint64 amount;
        int32_t supplier;
        bool odd;
    };
    std::vector<Document> documents; // by id
    std::vector<bool> oddDocuments; // beside documents
    std::vector<Record> records; // each document's in id order
    // Both pools get one entry for each record, so entry k belongs to records[k]. splice() and
    // rebuild() rely on that.
    TextPool items;
    TextPool remarks;

    void readDocument(const RawStatement &row)
    {
        Document document;
        document.id = row.integer(0);
        // A value that is not an integer becomes noValue without a mark, as it can equal no
        // integer asked for. An integer that happens to be noValue would look the same, so that
        // one marks the document, and with it all its records.
        const auto [trash, oddTrash] = row.integerOr(1, noValue);
        const auto [group, oddGroup] = row.integerOr(2, noValue);
        document.trash = trash;
        document.group = group;
        documents.push_back(document);
        oddDocuments.push_back(oddTrash || oddGroup);
    }

    // False when a text does not fit the copy any more.
    bool readRecord(const RawStatement &row, SearchSnapshot &snapshot)
    {
        if (row.type(1) != SQLITE_INTEGER)
            return true; // joins no document
        // Starts as a record without date and amount, which is what NULL columns leave it as.
        Record record { row.integer(0), row.integer(1), noDate, noValue, 0, false };
        // NULL is a plain absence, but a text that dateKey() refuses or a value of another type is
        // odd: the database may still match it against a bound, while the copy holds noDate.
        switch (row.type(2)) {
        case SQLITE_TEXT: {
            const std::optional<int32_t> key = dateKey(row.text(2));
            record.odd |= !key;
            record.date = key.value_or(noDate);
            break;
        }
        case SQLITE_NULL:
            break;
        default:
            record.odd = true;
        }
        // An amount stored as a real number or a text is odd, and so is an integer equal to
        // noValue, which would read as no amount.
        switch (row.type(3)) {
        case SQLITE_INTEGER:
            record.amount = row.integer(3);
            record.odd |= record.amount == noValue;
            break;
        case SQLITE_NULL:
            break;
        default:
            record.odd = true;
        }
        // NULL is held as an empty text without a mark. A number, a blob or a text the pool cannot
        // hold is also kept as empty, but marks the record. The view points into SQLite's row and
        // ends with the next step.
        const auto heldText = [&](int column) -> std::string_view {
            const int type = row.type(column);
            if (type == SQLITE_NULL)
                return {};
            const std::string_view text = type == SQLITE_TEXT ? row.text(column) : std::string_view();
            if (type != SQLITE_TEXT || !TextPool::holds(text)) {
                record.odd = true;
                return {};
            }
            return text;
        };
        // The supplier goes into the snapshot itself, not into Fresh, so its entry is valid in old
        // and new records alike.
        record.supplier = snapshot.supplierEntry(heldText(4));
        if (record.supplier < 0 || !items.append(heldText(5)) || !remarks.append(heldText(6)))
            return false;
        records.push_back(record);
        return true;
    }
};

// The flag comes first: the reader's progress handler sees it and interrupts the reading, so the
// join need not wait for the whole table. The join is required because destroying a joinable
// std::thread ends the program, and because the thread uses this object's members.
SearchSnapshot::~SearchSnapshot()
{
    m_stopReading = true;
    if (m_reader.joinable())
        m_reader.join();
}

void SearchSnapshot::prepare(SQLite::Database &database)
{
    // The file this connection reads, as SQLite names it: none for a database in memory, which
    // no other connection could read.
    const char *file = sqlite3_db_filename(database.getHandle(), "main");
    const std::string path = file ? file : "";
    // Only a first copy of a database file is read aside. A later call, or a database without a
    // file, goes on to update() in the calling thread.
    if (m_changeSeq < 0 && !m_readerRunning && !path.empty()) {
        // Both flags are set before the thread starts. Clearing m_readDone afterwards could wipe
        // out the thread's own signal, and update() would wait for it forever.
        m_readDone = false;
        m_readerRunning = true;
        m_reader = std::thread(&SearchSnapshot::readAside, this, path);
        return;
    }
    update(database);
}

bool SearchSnapshot::readingAside() const
{
    return m_readerRunning && !m_readDone;
}

void SearchSnapshot::readAside(std::string path)
{
    // The thread fills a snapshot of its own, so the columns of this one are left alone while it
    // reads.
    auto aside = std::make_unique<SearchSnapshot>();
    try {
        // Used by this thread alone: without the mutex SQLite takes on every call.
        SQLite::Database reading(path, SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX);
        // Given up as soon as the copy is no longer wanted (the connection closes).
        sqlite3_progress_handler(
            reading.getHandle(), 1000, [](void *stop) { return int(static_cast<std::atomic<bool> *>(stop)->load()); },
            &m_stopReading);
        // One transaction around the reading makes the log's position and all tables come from the
        // same state of the database.
        reading.exec("BEGIN");
        aside->update(reading);
        reading.exec("COMMIT");
    } catch (const std::exception &error) {
        // The copy is then read where it is next needed.
        qCDebug(lcDb) << "SearchSnapshot.readAside:" << error.what();
        // With nothing left here, takeInReadAside() changes no data, and the update() that called
        // it goes on to load.
        aside.reset();
    }
    // Taken in only once this thread has ended (after joining it).
    m_aside = std::move(aside);
    // Set last, since update() joins the thread and takes m_aside once it sees this flag.
    m_readDone = true;
}

// Called once m_readDone is set, so the join returns promptly. The log position comes along with
// the data: changes written since the thread's reading have a higher seq, and the update() that
// called this picks them up next.
void SearchSnapshot::takeInReadAside()
{
    m_reader.join();
    m_readerRunning = false;
    if (!m_aside)
        return;
    SearchSnapshot &aside = *m_aside;
    m_changeSeq = aside.m_changeSeq;
    m_usable = aside.m_usable;
    m_documents = std::move(aside.m_documents);
    m_records = std::move(aside.m_records);
    // Names and entries move together, as the entries are indexes into the names. The supplier
    // remembered from before belongs to the replaced names, so it is forgotten.
    m_supplierNames = std::move(aside.m_supplierNames);
    m_supplierEntries = std::move(aside.m_supplierEntries);
    m_lastSupplier = -1;
    m_aside.reset();
}

// Null for a connection that is not a CachingDatabase, so callers have to check.
std::shared_ptr<SearchSnapshot> SearchSnapshot::of(SQLite::Database &database)
{
    CachingDatabase *connection = CachingDatabase::of(database);
    return connection ? connection->kept<SearchSnapshot>() : nullptr;
}

// Counts what is allocated, including reserved room. The map of supplier entries and the list of
// odd records are left out.
size_t SearchSnapshot::memoryBytes() const
{
    return m_records.archiveIds.capacity() * sizeof(qint64) + m_records.documents.capacity() * sizeof(int32_t)
        + m_records.dates.capacity() * sizeof(int32_t) + m_records.amounts.capacity() * sizeof(qint64)
        + m_records.suppliers.capacity() * sizeof(int32_t) + m_records.items.memoryBytes()
        + m_records.remarks.memoryBytes() + m_documents.capacity() * sizeof(Document) + m_supplierNames.memoryBytes();
}

// Compares the name as written, before folding, so a repeated name skips both the fold and the
// lookup. A failed entry (-1) is not reused, because the test asks for zero or more.
int32_t SearchSnapshot::supplierEntry(std::string_view name)
{
    // A document's records mostly name one supplier.
    if (m_lastSupplier >= 0 && name == m_lastSupplierName)
        return m_lastSupplier;
    m_lastSupplierName.assign(name);
    m_lastSupplier = foldedSupplierEntry(name);
    return m_lastSupplier;
}

// Gives names that fold alike one shared index, or -1 when the pool takes no more. Entries are
// only added here; those no record uses any longer stay until load() starts over.
int32_t SearchSnapshot::foldedSupplierEntry(std::string_view name)
{
    m_folded.assign(name);
    TextPool::fold(m_folded);
    const std::string_view folded = m_folded;
    if (const auto found = m_supplierEntries.find(folded); found != m_supplierEntries.end())
        return found->second;
    if (!m_supplierNames.append(folded))
        return -1;
    const auto entry = int32_t(m_supplierNames.size() - 1);
    m_supplierEntries.emplace(folded, entry);
    return entry;
}

// Returns whether the copy can answer for the connection's present state. False sends the caller
// elsewhere: the reader is still busy, this connection has a write open, there is no log, or the
// data do not fit the copy.
bool SearchSnapshot::update(SQLite::Database &database)
{
    if (m_readerRunning) {
        if (!m_readDone)
            return false;
        takeInReadAside();
    }
    // What this connection is writing may still be rolled back: the copy must not take it in.
    if (sqlite3_txn_state(database.getHandle(), "main") == SQLITE_TXN_WRITE
        || !table_access::tableExists(database, u"search_changes"_s))
        return false;
    // The log's position is read before the data: data read afterwards are at least as new, so a
    // change made in between is only read once more next time.
    CachedStatement position(database,
        u"SELECT ifnull((SELECT max(seq) FROM search_changes), 0), ifnull((SELECT min(seq) FROM search_changes), 0)"_s);
    position->executeStep();
    const qint64 newest = position->getColumn(0).getInt64();
    const qint64 oldest = position->getColumn(1).getInt64();
    // A copy that did not fit also returns here, with false, so the whole reading is not tried
    // again until the log moves.
    if (m_changeSeq >= 0 && newest == m_changeSeq)
        return m_usable;
    try {
        // The log must still hold each entry since the copy's position. For a copy at 40, a log
        // starting at 41 will do, but one starting at 43 has lost 41 and 42 and forces a full
        // load. An emptied log gives newest 0 and loads too.
        if (m_usable && m_changeSeq >= 0 && newest > m_changeSeq && oldest <= m_changeSeq + 1) {
            std::vector<qint64> changed;
            CachedStatement changes(database,
                u"SELECT DISTINCT electric_file_id FROM search_changes WHERE seq > ? AND typeof(electric_file_id) = "
                u"'integer'"
                " ORDER BY 1"_s);
            changes->bind(1, int64_t(m_changeSeq));
            // Reading stops at one document over the limit, which is enough to know there are too
            // many. The ids arrive in ascending order, which the binary searches in refresh() and
            // rebuild() need.
            while (changes->executeStep() && changed.size() <= mostChangedDocuments)
                changed.push_back(changes->getColumn(0).getInt64());
            if (changed.size() <= mostChangedDocuments) {
                // refresh() may fail with some documents already replaced. The copy then counts as
                // unusable, and the next change in the log leads to a full load, never to another
                // refresh.
                m_usable = refresh(database, changed);
                m_changeSeq = newest;
                return m_usable;
            }
        }
        load(database, newest);
    } catch (...) {
        // What is left may be half built; without a position the next update() reads everything
        // again.
        m_changeSeq = -1;
        throw;
    }
    return m_usable;
}

// Empties the copy and reads all tables anew. The position stays at -1 until the end, so an
// exception on the way never leaves a copy that passes for current.
void SearchSnapshot::load(SQLite::Database &database, qint64 changeSeq)
{
    QElapsedTimer timer;
    timer.start();
    m_changeSeq = -1;
    m_documents.clear();
    m_records = Records();
    m_supplierNames = TextPool();
    m_supplierEntries.clear();
    m_lastSupplier = -1;

    Fresh fresh;
    const auto documentCount = size_t(database.execAndGet("SELECT count(*) FROM electric_files").getInt64());
    fresh.documents.reserve(documentCount);
    fresh.oddDocuments.reserve(documentCount);
    RawStatement documents(database, documentColumns % u" ORDER BY id"_s);
    while (documents.step())
        fresh.readDocument(documents);
    RawStatement files(database,
        u"SELECT electric_file_id, max(id) FROM physical_files WHERE typeof(electric_file_id) = 'integer'"
        " GROUP BY electric_file_id ORDER BY electric_file_id"_s);
    // Both lists ascend by id, so each search starts from the last place found. Files whose
    // document does not exist are passed over.
    auto next = fresh.documents.begin();
    while (files.step()) {
        const qint64 id = files.integer(0);
        next = std::lower_bound(
            next, fresh.documents.end(), id, [](const Document &document, qint64 id) { return document.id < id; });
        if (next != fresh.documents.end() && next->id == id)
            next->currentFile = files.integer(1);
    }
    // Grown once instead of step by step: each step copies what was read and maps new memory.
    const auto expected = size_t(database.execAndGet("SELECT count(*) FROM archives").getInt64());
    fresh.records.reserve(expected);
    fresh.items.reserve(expected, expected * 32);
    fresh.remarks.reserve(expected, expected * 8);
    bool fits = true;
    RawStatement records(database, recordColumns);
    while (fits && records.step())
        fits = fresh.readRecord(records, *this);
    std::vector<qint64> everything;
    everything.reserve(fresh.documents.size());
    for (const Document &document : fresh.documents)
        everything.push_back(document.id);
    // m_documents is empty by now, so rebuild() has nothing to keep and only arranges the fresh
    // rows. The position is stored even when the result does not fit, which is what lets update()
    // skip a useless retry.
    m_usable = fits && rebuild(fresh, everything);
    m_changeSeq = changeSeq;
    qCDebug(lcDb) << "SearchSnapshot.load:" << m_records.archiveIds.size() << "records of" << m_documents.size()
                  << "documents in" << timer.elapsed() << "ms," << memoryBytes() / 1024 << "KiB";
}

// Reads only the changed documents, then replaces them one by one or, above the limit, through one
// rebuild(). False means the copy must no longer be used, even if part of it was changed.
bool SearchSnapshot::refresh(SQLite::Database &database, const std::vector<qint64> &changed)
{
    Fresh fresh;
    RawStatement document(database, documentColumns % u" WHERE id = ?"_s);
    RawStatement currentFile(database, u"SELECT max(id) FROM physical_files WHERE electric_file_id = ?"_s);
    RawStatement records(database, recordColumns % u" WHERE electric_file_id = ? ORDER BY id"_s);
    for (const qint64 id : changed) {
        document.restart(id);
        // A deleted document has no row here. It stays out of fresh.documents, which is how the
        // last loop, or rebuild(), knows to take it out.
        if (!document.step())
            continue;
        fresh.readDocument(document);
        currentFile.restart(id);
        // max() over no rows still yields one row, holding NULL, so the type has to be checked as
        // well.
        if (currentFile.step() && currentFile.type(0) == SQLITE_INTEGER)
            fresh.documents.back().currentFile = currentFile.integer(0);
        records.restart(id);
        while (records.step()) {
            if (!fresh.readRecord(records, *this))
                return false;
        }
    }
    if (changed.size() > mostSplicedDocuments)
        return rebuild(fresh, changed);
    size_t next = 0;
    for (size_t d = 0; d < fresh.documents.size(); ++d) {
        const qint64 id = fresh.documents[d].id;
        // Records were read document by document, so those of one document are neighbours and
        // [next, end) is its run, empty when it has none.
        size_t end = next;
        while (end < fresh.records.size() && fresh.records[end].documentId == id)
            ++end;
        if (!splice(id, &fresh, d, next, end))
            return false;
        next = end;
    }
    // Documents that are gone.
    for (const qint64 id : changed) {
        // The two idOf() overloads let one comparison take a document and a bare id in either
        // order.
        const bool read = std::binary_search(fresh.documents.begin(), fresh.documents.end(), id,
            [](const auto &a, const auto &b) { return idOf(a) < idOf(b); });
        if (!read && !splice(id, nullptr, 0, 0, 0))
            return false;
    }
    return true;
}

namespace {

// Replaces [first, last) of the column by `values`.
template <typename T> void replaceRange(std::vector<T> &column, size_t first, size_t last, const std::vector<T> &values)
{
    // Replacing [2, 5) by one value erases [3, 5) and writes at 2; by four values it inserts one
    // place at 5 and writes 2 to 5. Elements after the range move once.
    const size_t removed = last - first;
    if (values.size() > removed)
        column.insert(column.begin() + std::ptrdiff_t(last), values.size() - removed, T {});
    else
        column.erase(column.begin() + std::ptrdiff_t(first + values.size()), column.begin() + std::ptrdiff_t(last));
    std::copy(values.begin(), values.end(), column.begin() + std::ptrdiff_t(first));
}

} // namespace

// Puts one document as read afresh (`fresh` with its document `d` and records [first, last)), or
// takes it out (`fresh` null), in place: only what follows it in the copy moves.
bool SearchSnapshot::splice(qint64 id, const Fresh *fresh, size_t d, size_t first, size_t last)
{
    Records &records = m_records;
    // Gives the document's index, or the one it would get. For an unknown document that index
    // still belongs to the next one, so the run found below starts where the new records go, and
    // `end` is set to `begin` so that none are replaced.
    const auto at = std::lower_bound(m_documents.begin(), m_documents.end(), id,
        [](const Document &document, qint64 id) { return document.id < id; });
    const auto index = int32_t(at - m_documents.begin());
    const bool known = at != m_documents.end() && at->id == id;
    const auto run = std::equal_range(records.documents.begin(), records.documents.end(), index);
    const auto begin = size_t(run.first - records.documents.begin());
    const auto end = known ? size_t(run.second - records.documents.begin()) : begin;
    if (!fresh && !known)
        return true;

    // The document's records in the copy's order (by id, newest first), with their marks.
    std::vector<qint64> archiveIds;
    std::vector<int32_t> dates;
    std::vector<qint64> amounts;
    std::vector<int32_t> suppliers;
    std::vector<std::string_view> items;
    std::vector<std::string_view> remarks;
    std::vector<size_t> odd;
    // Walks backwards to put the newest record first: records [4, 7) are taken as 6, 5, 4. Without
    // `fresh` the loop does not run, and the empty lists below remove the old records.
    for (size_t k = last; fresh && k-- > first;) {
        const Fresh::Record &record = fresh->records[k];
        if (record.odd || fresh->oddDocuments[d])
            odd.push_back(begin + archiveIds.size());
        archiveIds.push_back(record.archiveId);
        dates.push_back(record.date);
        amounts.push_back(record.amount);
        suppliers.push_back(record.supplier);
        items.push_back(fresh->items.text(k));
        remarks.push_back(fresh->remarks.text(k));
    }
    if (!records.items.replace(begin, end, items) || !records.remarks.replace(begin, end, remarks))
        return false;
    replaceRange(records.archiveIds, begin, end, archiveIds);
    replaceRange(records.dates, begin, end, dates);
    replaceRange(records.amounts, begin, end, amounts);
    replaceRange(records.suppliers, begin, end, suppliers);
    replaceRange(records.documents, begin, end, std::vector<int32_t>(archiveIds.size(), index));
    // Two records in place of five give a shift of -3, so a mark at 20 moves to 17. Marks inside
    // the old range are dropped for the new ones, and the list stays ascending.
    const auto shift = std::ptrdiff_t(archiveIds.size()) - std::ptrdiff_t(end - begin);
    const auto oddFrom = std::lower_bound(records.odd.begin(), records.odd.end(), begin);
    const auto oddTo = std::lower_bound(oddFrom, records.odd.end(), end);
    for (auto later = oddTo; later != records.odd.end(); ++later)
        *later = size_t(std::ptrdiff_t(*later) + shift);
    records.odd.insert(records.odd.erase(oddFrom, oddTo), odd.begin(), odd.end());

    // A document added or taken out in the middle moves the index of every later one.
    const size_t after = begin + archiveIds.size();
    // A known document keeps its index, so only its own entry is exchanged.
    if (fresh && known) {
        *at = fresh->documents[d];
    } else if (fresh) {
        m_documents.insert(at, fresh->documents[d]);
        for (size_t i = after; i < records.documents.size(); ++i)
            ++records.documents[i];
    } else {
        m_documents.erase(at);
        for (size_t i = after; i < records.documents.size(); ++i)
            --records.documents[i];
    }
    return true;
}

// The new copy: the documents named in `replaced` as read afresh (or gone), every other one as it
// was.
bool SearchSnapshot::rebuild(Fresh &fresh, const std::vector<qint64> &replaced)
{
    // `replaced` must be ascending, and it must name every fresh document, or an old and a fresh
    // version of one would both end up in the copy.
    const auto isReplaced = [&](qint64 id) { return std::binary_search(replaced.begin(), replaced.end(), id); };
    std::vector<Document> documents;
    std::vector<bool> oddDocuments;
    std::vector<int32_t> newIndexOfOld(m_documents.size(), -1);
    std::vector<int32_t> freshOfNew;
    documents.reserve(m_documents.size() + fresh.documents.size());
    size_t kept = 0;
    size_t added = 0;
    // Merges two lists by id. Old documents 1, 2, 5 with 2 and 4 replaced and only 4 read afresh
    // give 1, 4, 5; newIndexOfOld is then 0, -1, 2 and freshOfNew is -1, 0, -1.
    while (kept < m_documents.size() || added < fresh.documents.size()) {
        if (kept < m_documents.size() && isReplaced(m_documents[kept].id)) {
            ++kept;
            continue;
        }
        const bool takeFresh = kept == m_documents.size()
            || (added < fresh.documents.size() && fresh.documents[added].id < m_documents[kept].id);
        if (takeFresh) {
            freshOfNew.push_back(int32_t(added));
            documents.push_back(fresh.documents[added]);
            oddDocuments.push_back(fresh.oddDocuments[added++]);
        } else {
            newIndexOfOld[kept] = int32_t(documents.size());
            freshOfNew.push_back(-1);
            documents.push_back(m_documents[kept]);
            oddDocuments.push_back(false); // its records carry their marks
            ++kept;
        }
    }

    // Each document's fresh records (in the order read, which is by id), and each kept document's
    // run of records in the old copy.
    std::vector<size_t> freshStarts(documents.size() + 1, 0);
    std::vector<int32_t> freshDocument(fresh.records.size(), -1);
    auto nextDocument = documents.begin();
    for (size_t i = 0; i < fresh.records.size(); ++i) {
        const qint64 id = fresh.records[i].documentId;
        // Records come by id, which mostly follows their documents: look near the last one first.
        if (nextDocument == documents.end() || nextDocument->id != id)
            nextDocument = std::lower_bound(documents.begin(), documents.end(), id,
                [](const Document &document, qint64 id) { return document.id < id; });
        // A record whose document does not exist, or was not read afresh, keeps -1 and is left
        // out.
        if (nextDocument == documents.end() || nextDocument->id != id
            || freshOfNew[size_t(nextDocument - documents.begin())] < 0)
            continue;
        freshDocument[i] = int32_t(nextDocument - documents.begin());
        ++freshStarts[size_t(freshDocument[i]) + 1];
    }
    // Turns counts into start positions: documents with 2, 0 and 1 fresh records give 0, 2, 2, 3,
    // so document d owns [freshStarts[d], freshStarts[d + 1]) of freshOrder.
    for (size_t i = 1; i < freshStarts.size(); ++i)
        freshStarts[i] += freshStarts[i - 1];
    std::vector<size_t> freshOrder(freshStarts.back());
    {
        // A moving copy of the starts; each document's records keep the order in which they were
        // read.
        std::vector<size_t> next(freshStarts.begin(), freshStarts.end() - 1);
        for (size_t i = 0; i < fresh.records.size(); ++i) {
            if (freshDocument[i] >= 0)
                freshOrder[next[size_t(freshDocument[i])]++] = i;
        }
    }
    std::vector<std::pair<size_t, size_t>> oldRuns(documents.size(), { 0, 0 });
    const Records &old = m_records;
    for (size_t begin = 0; begin < old.archiveIds.size();) {
        size_t end = begin + 1;
        while (end < old.archiveIds.size() && old.documents[end] == old.documents[begin])
            ++end;
        // Negative for a replaced document, whose old records are thereby dropped.
        const int32_t now = newIndexOfOld[size_t(old.documents[begin])];
        if (now >= 0)
            oldRuns[size_t(now)] = { begin, end };
        begin = end;
    }

    Records records;
    const size_t count = fresh.records.size() + old.archiveIds.size();
    records.archiveIds.reserve(count);
    records.documents.reserve(count);
    records.dates.reserve(count);
    records.amounts.reserve(count);
    records.suppliers.reserve(count);
    records.items.reserve(count, old.items.bytes() + fresh.items.bytes());
    records.remarks.reserve(count, old.remarks.bytes() + fresh.remarks.bytes());
    // Kept documents whose runs follow each other in the old copy are copied as one block.
    size_t blockBegin = 0;
    size_t blockEnd = 0;
    // Appends the pending block, if there is one, and clears it. Marks move with their records: in
    // a block [10, 20) copied to position 4, the mark 13 becomes 7. Document indexes are
    // translated one by one, since documents before the block may have come or gone.
    const auto copyBlock = [&]() {
        if (blockBegin == blockEnd)
            return true;
        const size_t at = records.archiveIds.size();
        const auto firstOdd = std::lower_bound(old.odd.begin(), old.odd.end(), blockBegin);
        for (auto odd = firstOdd; odd != old.odd.end() && *odd < blockEnd; ++odd)
            records.odd.push_back(*odd - blockBegin + at);
        const auto append = [&](auto &to, const auto &from) {
            to.insert(to.end(), from.begin() + std::ptrdiff_t(blockBegin), from.begin() + std::ptrdiff_t(blockEnd));
        };
        append(records.archiveIds, old.archiveIds);
        append(records.dates, old.dates);
        append(records.amounts, old.amounts);
        append(records.suppliers, old.suppliers);
        for (size_t i = blockBegin; i < blockEnd; ++i)
            records.documents.push_back(newIndexOfOld[size_t(old.documents[i])]);
        const bool fits = records.items.append(old.items, blockBegin, blockEnd)
            && records.remarks.append(old.remarks, blockBegin, blockEnd);
        blockBegin = blockEnd = 0;
        return fits;
    };
    for (size_t d = 0; d < documents.size(); ++d) {
        if (freshOfNew[d] < 0) {
            const auto [begin, end] = oldRuns[d];
            if (begin == end)
                continue;
            // Runs [0, 3) and [3, 5) grow into one block [0, 5). A run starting at 8 does not
            // adjoin, so the block is written out first.
            if (blockBegin != blockEnd && begin != blockEnd && !copyBlock())
                return false;
            if (blockBegin == blockEnd)
                blockBegin = begin;
            blockEnd = end;
            continue;
        }
        // The pending block belongs to earlier documents and has to be written before this one's
        // records, or the columns would lose their order by document.
        if (!copyBlock())
            return false;
        const bool oddDocument = oddDocuments[d];
        // Newest record first, so that the copy read backwards is the list's order.
        for (size_t k = freshStarts[d + 1]; k-- > freshStarts[d];) {
            const Fresh::Record &record = fresh.records[freshOrder[k]];
            // Taken before the record is added, the size is the index the record is about to get.
            if (record.odd || oddDocument)
                records.odd.push_back(records.archiveIds.size());
            records.archiveIds.push_back(record.archiveId);
            records.documents.push_back(int32_t(d));
            records.dates.push_back(record.date);
            records.amounts.push_back(record.amount);
            records.suppliers.push_back(record.supplier);
            if (!records.items.append(fresh.items, freshOrder[k], freshOrder[k] + 1)
                || !records.remarks.append(fresh.remarks, freshOrder[k], freshOrder[k] + 1))
                return false;
        }
    }
    // Kept documents at the end leave a block that no later document writes out.
    if (!copyBlock())
        return false;
    // The members change only here, so the old columns could be read and copied from up to this
    // point.
    m_documents = std::move(documents);
    m_records = std::move(records);
    return true;
}

} // namespace hozonix
