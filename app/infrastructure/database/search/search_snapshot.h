#pragma once

#include "text_pool.h"

#include <SQLiteCpp/Database.h>

#include <QtGlobal>

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

    SearchSnapshot() = default;
    ~SearchSnapshot();
    SearchSnapshot(const SearchSnapshot &) = delete;
    SearchSnapshot &operator=(const SearchSnapshot &) = delete;

    // Brings the copy up to date inside the caller's read transaction. False when this database
    // cannot be searched this way: it keeps no change log, a write of this connection is under
    // way, the texts are too large for the copy, or the copy is still being read aside.
    bool update(SQLite::Database &database);

    // Readies the copy for the searches to come. Its first reading (seconds at millions of
    // records) is done aside, on a connection of its own to the same file, and the connection's
    // searches are the database's until it is in; later ones bring it up to date as `update`.
    void prepare(SQLite::Database &database);
    // Whether the copy is being read aside (from any thread).
    bool readingAside() const;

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
    // Reads the copy of the database at `path` into `m_aside`, on a thread of its own.
    void readAside(std::string path);
    // Takes in what was read aside, once it is done.
    void takeInReadAside();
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

    std::thread m_reader;                     // reading the copy aside
    std::atomic<bool> m_readerRunning = false; // from its start until it is taken in
    std::atomic<bool> m_readDone = false;      // set by the reader as it ends
    std::atomic<bool> m_stopReading = false;
    std::unique_ptr<SearchSnapshot> m_aside; // what it read, once it is done
};

} // namespace hozonix
