#include "reading_limits.h"

#include "utilities/utility_file_access.h"

#include <QDir>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

template<typename Number>
Number positive(const QSettings &settings, const QString &key, Number fallback)
{
    bool ok = false;
    const qint64 value = settings.value(key).toLongLong(&ok);
    return ok && value > 0 ? Number(value) : fallback;
}

} // namespace

ReadingLimits ReadingLimits::fromSettings()
{
    const QSettings settings(QDir(UtilityFileAccess::localPath()).filePath(u"settings.ini"_s), QSettings::IniFormat);
    const ReadingLimits defaults;
    return { positive(settings, u"reading/pageTimeLimitSeconds"_s, defaults.pageTimeLimitMs / 1000) * 1000,
        positive(settings, u"reading/pageLimit"_s, defaults.pageLimit),
        positive(settings, u"reading/pixelLimit"_s, defaults.pixelLimit) };
}

} // namespace hozonix
