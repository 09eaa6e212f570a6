#pragma once

#include "database_provider.h"

namespace hozonix {

// The main database current\db\hozonix.db with the documents.
class HozonixDatabaseProvider : public DatabaseProvider
{
public:
    QString getLocalPath() const override;
    QString databaseName() const override;

protected:
    void createDatabase(SQLite::Database &database, int version) override;
};

} // namespace hozonix
