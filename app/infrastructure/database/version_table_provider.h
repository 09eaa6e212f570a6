#pragma once

#include "infrastructure/model/version.h"

#include <SQLiteCpp/Database.h>

namespace hozonix {

// Access to the table "version" of a version database.
class VersionTableProvider
{
public:
    static QString createTableQuery();

    Version insert(SQLite::Database &database, const VersionInsertOrder &order);
    Version select(SQLite::Database &database, qint64 id);
    Version selectNewest(SQLite::Database &database);
};

} // namespace hozonix
