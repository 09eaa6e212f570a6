/*
 * Splits the application version into version and build number on first use and keeps the result.
 * The application version must therefore be set before the first call.
 */
#include "utility_package_info.h"

#include <QCoreApplication>
#include <QMutex>

#include <optional>

namespace hozonix {

namespace {

QMutex infoMutex;
std::optional<std::pair<QString, QString>> info;

const std::pair<QString, QString> &readInfo()
{
    QMutexLocker lock(&infoMutex);
    if (!info)
        info = UtilityPackageInfo::split(QCoreApplication::applicationVersion());
    // The reference stays valid after the lock is released, because the value does not change once
    // filled.
    return *info;
}

} // namespace

std::pair<QString, QString> UtilityPackageInfo::split(const QString &productVersion)
{
    // "1.4.0+57" gives "1.4.0" and "57"; without a "+" the build number is empty.
    const qsizetype plus = productVersion.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return {productVersion, QString()};
    return {productVersion.left(plus), productVersion.mid(plus + 1)};
}

void UtilityPackageInfo::getInfo()
{
    readInfo();
}

QString UtilityPackageInfo::version()
{
    return readInfo().first;
}

QString UtilityPackageInfo::buildNumber()
{
    return readInfo().second;
}

} // namespace hozonix
