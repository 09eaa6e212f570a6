#include "search_snapshot.h"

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

const QString recordColumns
    = u"SELECT id, electric_file_id, trading_date, money, suppliers_name, item_name, remarks FROM archives"_s;
const QString documentColumns = u"SELECT id, is_trash, group_id FROM electric_files"_s;

// "yyyy-MM-dd HH:mm:ss" as yyyymmdd, when the text compares with the search's bounds ("… 00:00:00"
// and "… 23:59:59") exactly as its date does.
std::optional<int32_t> dateKey(std::string_view text)
{
    static constexpr std::string_view pattern = "dddd-dd-dd dd:dd:dd";
    if (text.size() != pattern.size())
        return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i])
            return std::nullopt;
    }
    if (text.substr(11) > "23:59:59")
        return std::nullopt;
    int32_t key = 0;
    for (size_t i : { 0, 1, 2, 3, 5, 6, 8, 9 })
        key = key * 10 + (text[i] - '0');
    return key;
}

std::string_view textOf(const SQLite::Column &column)
{
    return std::string_view(static_cast<const char *>(column.getBlob()), size_t(column.getBytes()));
}

// A value that only equality with an integer can meet: the integer, or one that meets nothing.
std::pair<qint64, bool> integerOrNothing(const SQLite::Column &column)
{
    if (!column.isInteger())
        return { SearchSnapshot::noValue, false };
    const qint64 value = column.getInt64();
    return { value, value == SearchSnapshot::noValue };
}

} // namespace

// What was read from the database: whole tables, or the changed documents.
struct SearchSnapshot::Fresh
{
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
    TextPool items;
    TextPool remarks;

    void readDocument(SQLite::Statement &row)
    {
        Document document;
        document.id = row.getColumn(0).getInt64();
        const auto [trash, oddTrash] = integerOrNothing(row.getColumn(1));
        const auto [group, oddGroup] = integerOrNothing(row.getColumn(2));
        document.trash = trash;
        document.group = group;
        documents.push_back(document);
        oddDocuments.push_back(oddTrash || oddGroup);
    }

    // False when a text does not fit the copy any more.
    bool readRecord(SQLite::Statement &row, SearchSnapshot &snapshot)
    {
        const SQLite::Column document = row.getColumn(1);
        if (!document.isInteger())
            return true; // joins no document
        Record record { row.getColumn(0).getInt64(), document.getInt64(), noDate, noValue, 0, false };

        const SQLite::Column date = row.getColumn(2);
        if (date.isText()) {
            const std::optional<int32_t> key = dateKey(textOf(date));
            record.odd |= !key;
            record.date = key.value_or(noDate);
        } else {
            record.odd |= !date.isNull();
        }
        const SQLite::Column amount = row.getColumn(3);
        if (amount.isInteger()) {
            record.amount = amount.getInt64();
            record.odd |= record.amount == noValue;
        } else {
            record.odd |= !amount.isNull();
        }

        const auto heldText = [&](const SQLite::Column &column) -> std::string_view {
            if (column.isNull())
                return {};
            if (!column.isText() || !TextPool::holds(textOf(column))) {
                record.odd = true;
                return {};
            }
            return textOf(column);
        };
        record.supplier = snapshot.supplierEntry(heldText(row.getColumn(4)));
        if (record.supplier < 0 || !items.append(heldText(row.getColumn(5)))
            || !remarks.append(heldText(row.getColumn(6))))
            return false;
        records.push_back(record);
        return true;
    }
};

std::shared_ptr<SearchSnapshot> SearchSnapshot::of(SQLite::Database &database)
{
    CachingDatabase *connection = CachingDatabase::of(database);
    return connection ? connection->kept<SearchSnapshot>() : nullptr;
}

size_t SearchSnapshot::memoryBytes() const
{
    return m_records.archiveIds.capacity() * sizeof(qint64) + m_records.documents.capacity() * sizeof(int32_t)
        + m_records.dates.capacity() * sizeof(int32_t) + m_records.amounts.capacity() * sizeof(qint64)
        + m_records.suppliers.capacity() * sizeof(int32_t) + m_records.items.memoryBytes()
        + m_records.remarks.memoryBytes() + m_documents.capacity() * sizeof(Document) + m_supplierNames.memoryBytes();
}

int32_t SearchSnapshot::supplierEntry(std::string_view name)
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

bool SearchSnapshot::update(SQLite::Database &database)
{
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
    if (m_changeSeq >= 0 && newest == m_changeSeq)
        return m_usable;
    try {
        if (m_usable && m_changeSeq >= 0 && newest > m_changeSeq && oldest <= m_changeSeq + 1) {
            std::vector<qint64> changed;
            CachedStatement changes(database,
                u"SELECT DISTINCT electric_file_id FROM search_changes WHERE seq > ? AND typeof(electric_file_id) = "
                u"'integer'"
                " ORDER BY 1"_s);
            changes->bind(1, int64_t(m_changeSeq));
            while (changes->executeStep() && changed.size() <= mostChangedDocuments)
                changed.push_back(changes->getColumn(0).getInt64());
            if (changed.size() <= mostChangedDocuments) {
                m_usable = refresh(database, changed);
                m_changeSeq = newest;
                return m_usable;
            }
        }
        load(database, newest);
    } catch (...) {
        m_changeSeq = -1;
        throw;
    }
    return m_usable;
}

void SearchSnapshot::load(SQLite::Database &database, qint64 changeSeq)
{
    QElapsedTimer timer;
    timer.start();
    m_changeSeq = -1;
    m_documents.clear();
    m_records = Records();
    m_supplierNames = TextPool();
    m_supplierEntries.clear();

    Fresh fresh;
    SQLite::Statement documents(database, QString(documentColumns % u" ORDER BY id"_s).toStdString());
    while (documents.executeStep())
        fresh.readDocument(documents);
    SQLite::Statement files(database,
        "SELECT electric_file_id, max(id) FROM physical_files WHERE typeof(electric_file_id) = 'integer'"
        " GROUP BY electric_file_id");
    while (files.executeStep()) {
        const qint64 id = files.getColumn(0).getInt64();
        const auto found = std::lower_bound(fresh.documents.begin(), fresh.documents.end(), id,
            [](const Document &document, qint64 id) { return document.id < id; });
        if (found != fresh.documents.end() && found->id == id)
            found->currentFile = files.getColumn(1).getInt64();
    }
    bool fits = true;
    SQLite::Statement records(database, recordColumns.toStdString());
    while (fits && records.executeStep())
        fits = fresh.readRecord(records, *this);
    std::vector<qint64> everything;
    everything.reserve(fresh.documents.size());
    for (const Document &document : fresh.documents)
        everything.push_back(document.id);
    m_usable = fits && rebuild(fresh, everything);
    m_changeSeq = changeSeq;
    qCDebug(lcDb) << "SearchSnapshot.load:" << m_records.archiveIds.size() << "records of" << m_documents.size()
                  << "documents in" << timer.elapsed() << "ms," << memoryBytes() / 1024 << "KiB";
}

bool SearchSnapshot::refresh(SQLite::Database &database, const std::vector<qint64> &changed)
{
    Fresh fresh;
    CachedStatement document(database, documentColumns % u" WHERE id = ?"_s);
    CachedStatement currentFile(database, u"SELECT max(id) FROM physical_files WHERE electric_file_id = ?"_s);
    CachedStatement records(database, recordColumns % u" WHERE electric_file_id = ? ORDER BY id"_s);
    for (const qint64 id : changed) {
        document->reset();
        document->bind(1, int64_t(id));
        if (!document->executeStep())
            continue;
        fresh.readDocument(*document);
        currentFile->reset();
        currentFile->bind(1, int64_t(id));
        if (currentFile->executeStep() && currentFile->getColumn(0).isInteger())
            fresh.documents.back().currentFile = currentFile->getColumn(0).getInt64();
        records->reset();
        records->bind(1, int64_t(id));
        while (records->executeStep()) {
            if (!fresh.readRecord(*records, *this))
                return false;
        }
    }
    return rebuild(fresh, changed);
}

// The new copy: the documents named in `replaced` as read afresh (or gone), every other one as it
// was, all records in the list's order.
bool SearchSnapshot::rebuild(Fresh &fresh, const std::vector<qint64> &replaced)
{
    const auto isReplaced = [&](qint64 id) { return std::binary_search(replaced.begin(), replaced.end(), id); };
    std::vector<Document> documents;
    std::vector<bool> oddDocuments;
    std::vector<int32_t> newIndexOfOld(m_documents.size(), -1);
    std::vector<int32_t> freshOfNew;
    documents.reserve(m_documents.size() + fresh.documents.size());
    size_t kept = 0;
    size_t added = 0;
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
    for (size_t i = 0; i < fresh.records.size(); ++i) {
        const qint64 id = fresh.records[i].documentId;
        const auto found = std::lower_bound(documents.begin(), documents.end(), id,
            [](const Document &document, qint64 id) { return document.id < id; });
        if (found == documents.end() || found->id != id || freshOfNew[size_t(found - documents.begin())] < 0)
            continue;
        freshDocument[i] = int32_t(found - documents.begin());
        ++freshStarts[size_t(freshDocument[i]) + 1];
    }
    for (size_t i = 1; i < freshStarts.size(); ++i)
        freshStarts[i] += freshStarts[i - 1];
    std::vector<size_t> freshOrder(freshStarts.back());
    {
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
    records.items.reserve(count, 0);
    records.remarks.reserve(count, 0);
    const std::vector<size_t> &oldOdd = old.odd;
    size_t nextOldOdd = 0;
    for (size_t d = documents.size(); d-- > 0;) {
        const bool oddDocument = oddDocuments[d];
        if (freshOfNew[d] >= 0) {
            for (size_t k = freshStarts[d]; k < freshStarts[d + 1]; ++k) {
                const Fresh::Record &record = fresh.records[freshOrder[k]];
                if (record.odd || oddDocument)
                    records.odd.push_back(records.archiveIds.size());
                records.archiveIds.push_back(record.archiveId);
                records.documents.push_back(int32_t(d));
                records.dates.push_back(record.date);
                records.amounts.push_back(record.amount);
                records.suppliers.push_back(record.supplier);
                if (!records.items.append(fresh.items.text(freshOrder[k]))
                    || !records.remarks.append(fresh.remarks.text(freshOrder[k])))
                    return false;
            }
            continue;
        }
        const auto [begin, end] = oldRuns[d];
        nextOldOdd = size_t(std::lower_bound(oldOdd.begin(), oldOdd.end(), begin) - oldOdd.begin());
        for (size_t i = begin; i < end; ++i) {
            if (nextOldOdd < oldOdd.size() && oldOdd[nextOldOdd] == i) {
                records.odd.push_back(records.archiveIds.size());
                ++nextOldOdd;
            }
            records.archiveIds.push_back(old.archiveIds[i]);
            records.documents.push_back(int32_t(d));
            records.dates.push_back(old.dates[i]);
            records.amounts.push_back(old.amounts[i]);
            records.suppliers.push_back(old.suppliers[i]);
            if (!records.items.append(old.items.text(i)) || !records.remarks.append(old.remarks.text(i)))
                return false;
        }
    }
    m_documents = std::move(documents);
    m_records = std::move(records);
    return true;
}

} // namespace hozonix
