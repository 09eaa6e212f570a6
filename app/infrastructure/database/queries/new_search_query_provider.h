#pragma once

#include "infrastructure/model/list_query_result.h"

#include <SQLiteCpp/Database.h>

#include <QList>

namespace hozonix {

// The information records that match the search conditions: at most 100, and their count.
class NewSearchQueryProvider
{
public:
    static constexpr int limit = 100;

    QList<NewSearchResult> selectSearch(SQLite::Database &connection, const NewSearchRequestOrder &order);
    qint64 selectCount(SQLite::Database &connection, const NewSearchRequestOrder &order);
    static ResultQuery _makeWhere(const NewSearchRequestOrder &order);
};

} // namespace hozonix
