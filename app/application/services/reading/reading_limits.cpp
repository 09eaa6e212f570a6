/*
 * Describes the five reading limits in one table and uses it to read, clamp and store them through
 * ReadingSettings. Times are held in seconds in the file and in milliseconds in the struct, so the
 * table divides by 1000 and fromSettings() multiplies back.
 */
#include "reading_limits.h"

#include "reading_settings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Positions in the list settings() returns: the two must keep the same order, or fromSettings()
// fills a limit from another one's key.
enum SettingIndex { pageTime, pages, pixels, memory, startTime };

} // namespace

const QList<ReadingLimits::Setting> &ReadingLimits::settings()
{
    // A default-constructed object supplies the fallbacks, so a default is changed in the header
    // alone; 20'000 ms there becomes 20 seconds here.
    static const ReadingLimits defaults;
    static const QList<Setting> list {
        { u"pageTimeLimitSeconds"_s, u"1ページの時間の上限"_s, u"秒"_s, 1, 600, defaults.pageTimeLimitMs / 1000 },
        { u"pageLimit"_s, u"読み取るページ数の上限"_s, u"ページ"_s, 1, 5000, defaults.pageLimit },
        { u"pixelLimit"_s, u"画像とページの画素数の上限"_s, u"画素"_s, 1'000'000, 400'000'000, defaults.pixelLimit },
        { u"memoryLimitMiB"_s, u"読み取りプログラムのメモリの上限"_s, u"MiB"_s, 512, 65536, defaults.memoryLimitMiB },
        { u"startTimeLimitSeconds"_s, u"ファイルを開くまでの時間の上限"_s, u"秒"_s, 1, 600, defaults.startTimeLimitMs / 1000 },
    };
    return list;
}

qint64 ReadingLimits::setting(const Setting &setting)
{
    return ReadingSettings().number(setting.key, setting.fallback, setting.lowest, setting.highest);
}

void ReadingLimits::store(const Setting &setting, qint64 value)
{
    ReadingSettings().setNumber(setting.key, std::clamp(value, setting.lowest, setting.highest));
}

ReadingLimits ReadingLimits::fromSettings()
{
    const ReadingSettings file;
    const auto value = [&file](SettingIndex index) {
        const Setting &setting = settings().at(index);
        return file.number(setting.key, setting.fallback, setting.lowest, setting.highest);
    };
    // The values follow the order of the struct's members. The ranges keep the int conversions
    // from overflowing: 600 seconds at most gives 600,000 ms.
    return { int(value(pageTime) * 1000), int(value(pages)), value(pixels), value(memory), int(value(startTime) * 1000) };
}

} // namespace hozonix
