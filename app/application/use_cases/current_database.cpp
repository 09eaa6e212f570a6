/*
 * Stops work on data recorded by a newer release, and records the running version when the data
 * are older.
 */
#include "current_database.h"

#include "application/services/version/version_service.h"
#include "domain/models/exceptions.h"
#include "utilities/data_runner.h"

using namespace Qt::StringLiterals;

namespace hozonix {

const QString newerDatabaseMessage =
    u"データベースは、現在使用中のソフトよりも新しいバージョンで作成されているため使用することができません。"
    "ソフトのバージョンをあげてください。"_s;

void ensureCurrentDatabase()
{
    VersionService service;
    const VersionStatus status = service.databaseVersionCheck(DbSelect::mydb);
    if (status == VersionStatus::newer)
        throw DatabaseVersionException(newerDatabaseMessage);
    // The added row becomes the newest, so the next check by the same program finds the versions
    // equal and records nothing.
    if (status == VersionStatus::older)
        service.setVersion();
}

QCoro::Task<void> requireCurrentDatabase()
{
    auto checking = DataRunner::run(ensureCurrentDatabase);
    co_await std::move(checking);
}

} // namespace hozonix
