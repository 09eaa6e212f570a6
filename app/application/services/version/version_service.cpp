/*
 * Decides whether recorded data come from an older, the same or a newer release, and adds the
 * running version to a version table. A check turns the package's version text and the newest
 * recorded row into four numbers each, then compares them from major down to build. Unreadable
 * text or a failed read throws, so a status is returned only when both sides could be read.
 */
#include "version_service.h"

#include "utilities/crash_point.h"
#include "utilities/logging.h"
#include "utilities/utility_package_info.h"

#include "utilities/error_text.h"

#include <QRegularExpression>

#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Both tests are needed: the pattern admits only ASCII digits with an optional sign and blanks
// around them, and the conversion fails on a number beyond 64 bits. "3-beta" fails the first, a
// run of twenty nines the second. The message quotes whole, so it shows the full version and not
// just the bad piece.
qint64 parseDecimal(const QString &text, const QString &whole)
{
    static const QRegularExpression decimal(u"^\\s*[+-]?[0-9]+\\s*$"_s);
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!decimal.match(text).hasMatch() || !ok)
        throw runtimeError(u"バージョン番号を読み取れません："_s % whole);
    return value;
}

Version readNewest(VersionDatabaseProvider &provider, const char *operation)
{
    try {
        return provider.versionTable().selectNewest(provider.database()->database());
    } catch (const std::exception &error) {
        qCDebug(lcService).noquote() << u"VersionService."_s % QLatin1StringView(operation) % u" error "_s
                                      << error.what();
        // Rethrown unchanged, so the caller still sees the original exception type.
        throw;
    }
}

} // namespace

QString versionStatusName(VersionStatus status)
{
    switch (status) {
    case VersionStatus::newer:
        return u"VersionStatus.newer"_s;
    case VersionStatus::older:
        return u"VersionStatus.older"_s;
    case VersionStatus::same:
        break;
    }
    return u"VersionStatus.same"_s;
}

VersionStatus VersionService::databaseVersionCheck(DbSelect select)
{
    const VersionDetail running = _versionConvert(UtilityPackageInfo::version(), UtilityPackageInfo::buildNumber());
    const Version recordedRow = select == DbSelect::mydb ? getHozonixVersion() : getRestoreVersion();
    const VersionDetail recorded = _versionConvert(recordedRow.appVersion, recordedRow.appBuildNo);
    const VersionStatus result = _versionDiff(running, recorded);
    qCDebug(lcService).noquote() << u"VersionService.databaseVersionCheck _versionDiff result -> "_s % versionStatusName(result);
    return result;
}

void VersionService::setVersion(DbSelect select)
{
    failurePoint("version-recording");
    // The cast gives both branches their common base type; the two providers are different
    // classes, which the conditional could not join by itself.
    VersionDatabaseProvider &provider = select == DbSelect::mydb
        ? static_cast<VersionDatabaseProvider &>(m_hozonixVersionDatabase)
        : m_restoreVersionDatabase;
    provider.versionTable().insert(provider.database()->database(),
                                   {UtilityPackageInfo::version(), UtilityPackageInfo::buildNumber()});
}

Version VersionService::getHozonixVersion()
{
    return readNewest(m_hozonixVersionDatabase, "getHozonixVersion");
}

Version VersionService::getRestoreVersion()
{
    return readNewest(m_restoreVersionDatabase, "getRestoreVersion");
}

// Version "1.4.2" with build "37" becomes {1, 4, 2, 37}; "1.4" has too few pieces and throws.
VersionDetail VersionService::_versionConvert(const QString &version, const QString &buildNo)
{
    const QStringList pieces = version.split(u'.');
    if (pieces.size() < 3)
        throw runtimeError(u"バージョン番号を読み取れません："_s % version);
    const QString whole = version % u'+' % buildNo;
    return {parseDecimal(pieces[0], whole), parseDecimal(pieces[1], whole), parseDecimal(pieces[2], whole),
            parseDecimal(buildNo, whole)};
}

// The first of major, minor, patch and build that differs decides, numerically.
VersionStatus VersionService::_versionDiff(const VersionDetail &running, const VersionDetail &recorded)
{
    // Running minus recorded, while the status describes the data: a positive difference means
    // older. Running 1.10.0 against recorded 1.9.8 gives 0, 1, -8; the 1 decides and the -8 is not
    // reached.
    const std::array<qint64, 4> differences {running.major - recorded.major, running.minor - recorded.minor,
                                             running.patch - recorded.patch, running.build - recorded.build};
    for (const qint64 difference : differences) {
        if (difference > 0)
            return VersionStatus::older;
        if (difference < 0)
            return VersionStatus::newer;
    }
    return VersionStatus::same;
}

} // namespace hozonix
