/*
 * Resolves fixed folder names through UtilityFileAccess on every call, keeping no paths here, and
 * detects an interrupted swap from which folders exist.
 */
#include "data_folders.h"

#include "utility_file_access.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace hozonix {

QString DataFolders::current()
{
    return UtilityFileAccess::resolve(u"current"_s);
}

QString DataFolders::restore()
{
    return UtilityFileAccess::resolve(u"restore"_s);
}

QString DataFolders::temp()
{
    return UtilityFileAccess::resolve(u"temp"_s);
}

QString DataFolders::kept()
{
    return UtilityFileAccess::resolve(u"before-restore"_s);
}

QString DataFolders::discarded()
{
    return UtilityFileAccess::resolve(u"before-restore.discarded"_s);
}

QString DataFolders::mailParts()
{
    return UtilityFileAccess::resolve(u"mail-parts"_s);
}

QString DataFolders::mailInbox()
{
    return UtilityFileAccess::resolve(u"mail-inbox"_s);
}

bool DataFolders::liveDataAwaitRecovery()
{
    // Both conditions count: "temp" beside an existing "current" gives false. Anything at the path
    // of "current", even a plain file, counts as existing.
    return QFileInfo(temp()).isDir() && !QFileInfo(current()).exists();
}

} // namespace hozonix
