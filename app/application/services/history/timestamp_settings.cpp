/*
 * Reads the time stamp options through one QSettings that the constructor opens and leaves inside
 * its group, so the getters name bare keys. Each getter looks its key up again on every call, and
 * a missing value comes back as empty or as a default, not as an error.
 */
#include "timestamp_settings.h"

#include "utilities/utility_file_access.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix {

TimestampSettings::TimestampSettings()
    : m_settings(QDir(UtilityFileAccess::localPath()).filePath(u"settings.ini"_s), QSettings::IniFormat)
{
    m_settings.beginGroup(u"timestamp"_s);
}

bool TimestampSettings::configured() const
{
    return !m_settings.value(u"url"_s).toString().trimmed().isEmpty();
}

QUrl TimestampSettings::url() const
{
    const QUrl address(m_settings.value(u"url"_s).toString().trimmed(), QUrl::StrictMode);
    return address.isValid() && (address.scheme() == u"http"_s || address.scheme() == u"https"_s) ? address : QUrl();
}

QString TimestampSettings::caFile() const
{
    return m_settings.value(u"ca"_s).toString().trimmed();
}

QString TimestampSettings::policy() const
{
    return m_settings.value(u"policy"_s).toString().trimmed();
}

std::chrono::milliseconds TimestampSettings::timeLimit() const
{
    bool ok = false;
    const int seconds = m_settings.value(u"timeLimitSeconds"_s).toInt(&ok);
    // 0 becomes 1 s and 900 becomes 300 s; text that is no integer gives 30 s.
    return std::chrono::seconds(ok ? std::clamp(seconds, 1, 300) : 30);
}

int TimestampSettings::renewalDays() const
{
    bool ok = false;
    const int days = m_settings.value(u"renewDaysBefore"_s).toInt(&ok);
    return ok ? std::clamp(days, 0, 3650) : 90;
}

} // namespace hozonix
