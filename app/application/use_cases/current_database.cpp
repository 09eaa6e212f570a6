#include "current_database.h"

#include "application/services/version/version_service.h"
#include "domain/models/exceptions.h"
#include "utilities/data_runner.h"

using namespace Qt::StringLiterals;

namespace hozonix {

const QString newerDatabaseMessage =
    u"データベースは、現在使用中のソフトよりも新しいバージョンで作成されているため使用することができません。"
    "ソフトのバージョンをあげてください。"_s;

QCoro::Task<void> requireCurrentDatabase()
{
    auto checking = DataRunner::run([] {
        VersionService service;
        const VersionStatus status = service.databaseVersionCheck(DbSelect::mydb);
        if (status == VersionStatus::older)
            service.setVersion();
        return status;
    });
    if (co_await std::move(checking) == VersionStatus::newer)
        throw DatabaseVersionException(newerDatabaseMessage);
}

} // namespace hozonix
