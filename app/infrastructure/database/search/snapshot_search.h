#pragma once

#include "infrastructure/model/list_query_result.h"
#include "snapshot_filter.h"

#include <SQLiteCpp/Database.h>

#include <QList>

#include <exception>
#include <memory>
#include <optional>

namespace hozonix {

class SearchSnapshot;

// The records that meet a search's conditions, counted in full, and the first of them in the
// list's order.
struct SearchMatches
{
    qint64 count = 0;
    QList<qint64> firstArchiveIds;
};

// Answers a search from the connection's copy of the searched columns (SearchSnapshot): the
// conditions on dates, amounts, the trash, suppliers, item names and remarks are one pass over
// memory; groups, the documents' texts and whether they could be read come from their tables.
// The result is the one that the WHERE text of the plain search gives, record for record.
namespace snapshot_search {

// Nothing when this connection is for the database to answer. `plainWhere` is the search's plain
// WHERE text of the same conditions, which judges the records the copy marks as odd.
std::optional<SearchMatches> run(SQLite::Database &database, const Filter &filter, const ResultQuery &plainWhere,
    qsizetype firstCount);

// Readies the connection's copy for the searches to come (its first reading is done aside).
void prepare(SQLite::Database &database);

// While the connection's copy is read aside the database answers the searches. One that the copy
// would answer sooner (a text found in most records takes the database seconds at millions of
// records) is cut short as the copy comes in, to be asked again of the copy.
class CutShortByTheCopy
{
public:
    explicit CutShortByTheCopy(SQLite::Database &database);
    ~CutShortByTheCopy();
    CutShortByTheCopy(const CutShortByTheCopy &) = delete;
    CutShortByTheCopy &operator=(const CutShortByTheCopy &) = delete;

    // Whether the failure is this cut, the search to be asked again.
    bool cut(const std::exception &failure) const;

private:
    SQLite::Database &m_database;
    std::shared_ptr<SearchSnapshot> m_snapshot; // while it is being read aside
};

} // namespace snapshot_search

} // namespace hozonix
