/*
 * Does the check and any recording of the version in one DataRunner job, so both are over before
 * the awaiting caller resumes; a newer status throws after the job, not inside it.
 */
#include "version_gate.h"

#include "application/services/version/version_service.h"
#include "domain/models/exceptions.h"
#include "my_dialog.h"
#include "utilities/data_runner.h"

namespace hozonix {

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
        throw DatabaseVersionException(MyDialog::databaseVersionMessage);
}

} // namespace hozonix
