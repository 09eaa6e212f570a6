#pragma once

#include "domain/entities/search_records.h"
#include "infrastructure/database/search_index.h"
#include "infrastructure/model/list_query_result.h"
#include "snapshot_filter.h"

#include <optional>

namespace hozonix::search_conditions {

// The search's conditions in the WHERE text of its statements, each served by the index
// structures the database has (none given: the plain LIKE conditions on the columns, which give
// the same records).
ResultQuery where(const NewSearchParameter &conditions, const search_index::Available &available = {});

// The same conditions as a filter on the copy of the searched columns; nothing when one of them
// is for the database to answer.
std::optional<snapshot_search::Filter> snapshotFilter(const NewSearchParameter &conditions);

} // namespace hozonix::search_conditions
