#pragma once

#include "infrastructure/model/list_query_result.h"
#include "snapshot_filter.h"

#include <SQLiteCpp/Database.h>

#include <QList>

#include <optional>

namespace hozonix {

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

// Brings the connection's copy up to date.
void prepare(SQLite::Database &database);

} // namespace snapshot_search

} // namespace hozonix
