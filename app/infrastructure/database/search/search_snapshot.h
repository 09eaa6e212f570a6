#pragma once

#include "text_pool.h"

#include <SQLiteCpp/Database.h>

#include <QtGlobal>

#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace hozonix {

// The searched columns of every information record and its document, held in memory in the
// reverse order of the search's list (oldest document first), so that any combination of
// conditions is one pass over memory instead of a walk through the tables. Brought up to date
// before each search from the database's change log ("search_changes"): only the documents that
// changed since are read again, whoever changed them.
//
// Values are kept only where their comparison is plain: a date stored in the program's own form,
// an amount stored as an integer, a text in UTF-8. A record with any other value is marked odd, and
// the database itself judges it for every search.
class SearchSnapshot
{
public:
    // A record's date as yyyymmdd; this one for a record without a date (it meets no date condition).
    static constexpr int32_t noDate = std::numeric_limits<int32_t>::min();
    // An amount or a document's value that meets no condition on it (NULL, or not a number).
    static constexpr qint64 noValue = std::numeric_limits<qint64>::min();

    struct Document
    {
        qint64 id = 0;
        qint64 trash = noValue;
        qint64 group = noValue;
        qint64 currentFile = noValue; // the newest stored file's id
    };

    // The records, each document's together, the documents by id and their records newest first:
    // read backwards, the list's order. Each vector has one entry per record.
    struct Records
    {
        std::vector<qint64> archiveIds;
        std::vector<int32_t> documents; // index into documents, ascending
        std::vector<int32_t> dates;
        std::vector<qint64> amounts;
        std::vector<int32_t> suppliers; // entry of supplierNames
        TextPool items;
        TextPool remarks;
        std::vector<size_t> odd; // positions, ascending
    };

    // Brings the copy up to date inside the caller's read transaction. False when this database
    // cannot be searched this way: it keeps no change log, a write of this connection is under
    // way, or the texts are too large for the copy.
    bool update(SQLite::Database &database);

    const Records &records() const { return m_records; }
    const std::vector<Document> &documents() const { return m_documents; }
    // Every supplier name met, each once (folded); a record's name is its entry here.
    const TextPool &supplierNames() const { return m_supplierNames; }
    size_t memoryBytes() const;

    // The copy kept with a connection of the program's own (nullptr for any other connection).
    static std::shared_ptr<SearchSnapshot> of(SQLite::Database &database);
    // Serialises the use of one copy between threads.
    std::mutex &mutex() { return m_mutex; }

private:
    struct Fresh;

    void load(SQLite::Database &database, qint64 changeSeq);
    bool refresh(SQLite::Database &database, const std::vector<qint64> &changed);
    bool rebuild(Fresh &fresh, const std::vector<qint64> &replaced);
    bool splice(qint64 id, const Fresh *fresh, size_t d, size_t first, size_t last);
    // The entry of a supplier's name, added when new; -1 when the names do not fit any more.
    int32_t supplierEntry(std::string_view name);
    int32_t foldedSupplierEntry(std::string_view name);

    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    std::mutex m_mutex;
    qint64 m_changeSeq = -1; // -1: not loaded
    bool m_usable = false;
    std::vector<Document> m_documents; // by id
    Records m_records;
    TextPool m_supplierNames;
    std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> m_supplierEntries;
    std::string m_folded;
    std::string m_lastSupplierName;
    int32_t m_lastSupplier = -1;
};

} // namespace hozonix
