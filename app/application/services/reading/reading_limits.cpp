/*
 * Builds the reading limits from the settings, with the struct's own defaults as fallbacks.
 */
#include "reading_limits.h"

#include "reading_settings.h"

using namespace Qt::StringLiterals;

namespace hozonix {

ReadingLimits ReadingLimits::fromSettings()
{
    const ReadingSettings settings;
    const ReadingLimits defaults;
    // The settings count seconds and the struct milliseconds: the default 20,000 is passed as 20
    // and multiplied back, and the highest, 600, gives 600,000.
    return { int(settings.number(u"pageTimeLimitSeconds"_s, defaults.pageTimeLimitMs / 1000, 1, 600) * 1000),
        int(settings.number(u"pageLimit"_s, defaults.pageLimit, 1, 5000)),
        settings.number(u"pixelLimit"_s, defaults.pixelLimit, 1'000'000, 400'000'000),
        settings.number(u"memoryLimitMiB"_s, defaults.memoryLimitMiB, 512, 65536),
        int(settings.number(u"startTimeLimitSeconds"_s, defaults.startTimeLimitMs / 1000, 1, 600) * 1000) };
}

} // namespace hozonix
