#include "utility_file_access.h"

#include "utilities/error_text.h"

#include <QDir>
#include <QStandardPaths>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace hozonix {

QString UtilityFileAccess::localPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString UtilityFileAccess::resolve(const QString &relativePath)
{
    QString relative = relativePath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(localPath() % u'/' % relative);
}

QString UtilityFileAccess::createDirectory(const QString &path)
{
    if (!QDir().mkpath(path))
        throw runtimeError(u"フォルダを作成できません: "_s % QDir::toNativeSeparators(path));
    return path;
}

} // namespace hozonix
