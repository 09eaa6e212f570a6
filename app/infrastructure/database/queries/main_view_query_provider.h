#pragma once

#include "infrastructure/model/list_query_result.h"

#include <SQLiteCpp/Database.h>

#include <QList>

namespace hozonix {

// The newest 100 information records of documents not in the trash.
class MainViewQueryProvider
{
public:
    static QString query();
    QList<MainViewResult> selectMainView(SQLite::Database &connection);
};

} // namespace hozonix
