/*
 * Awaits a save path and then copies the file through DataRunner; a cancelled dialog ends the
 * coroutine before anything is copied.
 */
#include "file_download.h"

#include "file_dialogs.h"
#include "utilities/data_runner.h"
#include "utilities/utility_file_access.h"

namespace hozonix {

QCoro::Task<void> fileDownload(QString suggestedName, QString sourcePath, QWidget *parent)
{
    auto choice = FileDialogs::instance().saveFileName(parent, suggestedName, QStringList());
    const std::optional<QString> target = co_await std::move(choice);
    if (!target)
        co_return;
    const QString destination = *target;
    // Captures both paths by value, so the job does not refer to this coroutine's variables.
    auto copy = DataRunner::run([sourcePath, destination] {
        UtilityFileAccess::fileCopy(sourcePath, destination, UtilityFileAccess::CopyAccess::usual);
    });
    co_await std::move(copy);
}

} // namespace hozonix
