#pragma once

#include <QtGlobal>

#include <functional>

namespace hozonix {

// How far the one-time work on data that an older installation left has got: the search index
// and the change history's first entries are made for every stored record when this version first
// opens the database. Called on the data thread, now and then, with the records done of all.
using PreparationProgress = std::function<void(qint64 done, qint64 total)>;

} // namespace hozonix
