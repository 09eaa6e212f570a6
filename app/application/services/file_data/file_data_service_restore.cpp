#include "file_data_service.h"

#include "infrastructure/database/connection_registry.h"
#include "utilities/crash_point.h"
#include "utilities/data_folders.h"
#include "utilities/error_text.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"
#include "utilities/store_permissions.h"
#include "utilities/utility_file_access.h"
#include "utilities/work_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

bool isFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

// "temp" becomes the kept set; the set kept before steps aside first, so that at every moment
// one whole kept set exists under one of the two names. The time of keeping is the folder's.
void keepReplacedData()
{
    if (isFolder(DataFolders::kept())) {
        if (isFolder(DataFolders::discarded()))
            UtilityFileAccess::deleteDirectory(DataFolders::discarded());
        UtilityFileAccess::renameDirectory(DataFolders::kept(), DataFolders::discarded());
    }
    crashPoint("restore-kept-set-set-aside");
    UtilityFileAccess::renameDirectory(DataFolders::temp(), DataFolders::kept());
    // Whatever the replaced data allowed others, the kept set is its owner's only.
    const QByteArray kept = QFile::encodeName(DataFolders::kept());
    if (::chmod(kept.constData(), store_permissions::folderMode) != 0 || ::utimensat(AT_FDCWD, kept.constData(), nullptr, 0) != 0)
        qCWarning(lcService) << "FileDataService: the kept set's mode or time was not set";
}

// Puts `incoming` in place of "current", whose data become the kept set.
void swapIntoCurrent(const QString &incoming)
{
    ConnectionRegistry::instance().closeAll();
    FileDataService::recoverDataFolders();
    const bool hadLiveData = QFileInfo::exists(DataFolders::current());
    if (hadLiveData)
        UtilityFileAccess::renameDirectory(DataFolders::current(), DataFolders::temp());
    crashPoint("restore-current-moved");
    try {
        UtilityFileAccess::renameDirectory(incoming, DataFolders::current());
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
    if (hadLiveData)
        keepReplacedData();
}

} // namespace

void FileDataService::replaceDatabaseFile()
{
    loggedCall(lcService(), "FileDataService", "replaceDatabaseFile", [] { swapIntoCurrent(DataFolders::restore()); });
}

void FileDataService::bringBackReplacedData()
{
    loggedCall(lcService(), "FileDataService", "bringBackReplacedData", [] {
        recoverDataFolders();
        if (!isFolder(DataFolders::kept()))
            throw runtimeError(u"元に戻せるリストア前のデータがありません。"_s);
        swapIntoCurrent(DataFolders::kept());
    });
}

void FileDataService::deleteRestoreDirectory()
{
    loggedCall(lcService(), "FileDataService", "deleteRestoreDirectory", [] {
        ConnectionRegistry::instance().closeUnder(DataFolders::restore());
        if (QFileInfo::exists(DataFolders::restore()))
            UtilityFileAccess::deleteDirectory(DataFolders::restore());
    });
}

void FileDataService::discardEarlierKeptData()
{
    if (isFolder(DataFolders::discarded()))
        UtilityFileAccess::deleteDirectory(DataFolders::discarded());
}

void FileDataService::recoverDataFolders()
{
    // Snapshot folders of a backup that was cut short.
    const QDir root(UtilityFileAccess::localPath());
    for (const QString &leftover : root.entryList({u"snapshot-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(root.filePath(leftover)).removeRecursively();

    if (!isFolder(DataFolders::temp()))
        return;
    loggedCall(lcService(), "FileDataService", "recoverDataFolders", [] {
        if (!QFileInfo::exists(DataFolders::current()))
            UtilityFileAccess::renameDirectory(DataFolders::temp(), DataFolders::current());
        else
            keepReplacedData();
    });
}

void FileDataService::recoverAtStart()
{
    recoverDataFolders();
    // No restore runs yet, so an unpacked one is what a restore cut off before its swap left. One
    // that will not go is taken away by the next restore and keeps nobody from their data.
    try {
        FileDataService().deleteRestoreDirectory();
        discardEarlierKeptData();
    } catch (const std::exception &error) {
        qCWarning(lcService).noquote() << u"FileDataService.recoverAtStart: "_s % errorText(error);
    }
    WorkFolder::removeLeftovers();
}

} // namespace hozonix
