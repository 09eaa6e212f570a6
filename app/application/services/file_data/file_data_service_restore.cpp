#include "file_data_service.h"

#include "infrastructure/database/connection_registry.h"
#include "utilities/crash_point.h"
#include "utilities/data_folders.h"
#include "utilities/error_text.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"
#include "utilities/work_folder.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace hozonix {

void FileDataService::replaceDatabaseFile()
{
    loggedCall(lcService(), "FileDataService", "replaceDatabaseFile", [] {
        ConnectionRegistry::instance().closeAll();
        recoverDataFolders();
        const bool hadLiveData = QFileInfo::exists(DataFolders::current());
        if (hadLiveData)
            UtilityFileAccess::renameDirectory(DataFolders::current(), DataFolders::temp());
        crashPoint("restore-current-moved");
        try {
            UtilityFileAccess::renameDirectory(DataFolders::restore(), DataFolders::current());
            crashPoint("restore-restore-moved");
        } catch (...) {
            // Put the live data back; should that fail too, the start-up recovery does it, and the
            // user is told the first error, which says what went wrong.
            if (hadLiveData) {
                try {
                    UtilityFileAccess::renameDirectory(DataFolders::temp(), DataFolders::current());
                } catch (const std::exception &rollback) {
                    qCWarning(lcService).noquote() << u"FileDataService.replaceDatabaseFile rollback error -> ["_s
                                                   % QString::fromUtf8(rollback.what()) % u"]"_s;
                }
            }
            throw;
        }
    });
}

void FileDataService::deleteResotreDirectroy()
{
    loggedCall(lcService(), "FileDataService", "deleteResotreDirectroy", [] {
        ConnectionRegistry::instance().closeUnder(DataFolders::restore());
        if (QFileInfo::exists(DataFolders::restore()))
            UtilityFileAccess::deleteDirectory(DataFolders::restore());
    });
}

void FileDataService::recoverDataFolders()
{
    // Snapshot folders of a backup that was cut short.
    const QDir root(UtilityFileAccess::localPath());
    for (const QString &leftover : root.entryList({u"snapshot-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(root.filePath(leftover)).removeRecursively();

    if (!QFileInfo(DataFolders::temp()).isDir())
        return;
    loggedCall(lcService(), "FileDataService", "recoverDataFolders", [] {
        if (!QFileInfo::exists(DataFolders::current()))
            UtilityFileAccess::renameDirectory(DataFolders::temp(), DataFolders::current());
        else
            UtilityFileAccess::deleteDirectory(DataFolders::temp());
    });
}

void FileDataService::recoverAtStart()
{
    recoverDataFolders();
    // No restore runs yet, so an unpacked one is what a restore cut off before its swap left. One
    // that will not go is taken away by the next restore and keeps nobody from their data.
    try {
        FileDataService().deleteResotreDirectroy();
    } catch (const std::exception &error) {
        qCWarning(lcService).noquote() << u"FileDataService.recoverAtStart: "_s % errorText(error);
    }
    WorkFolder::removeLeftovers();
}

} // namespace hozonix
