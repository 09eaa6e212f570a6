/*
 * Reads and writes the reading section of the settings file through one QSettings object. Range
 * checks happen on reading; setNumber() stores what it is given, so its caller does the clamping.
 */
#include "reading_settings.h"

#include "utilities/utility_file_access.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix {

ReadingSettings::ReadingSettings()
    : m_settings(QDir(UtilityFileAccess::localPath()).filePath(u"settings.ini"_s), QSettings::IniFormat)
{
    // The group stays open for the object's whole life, so the other methods use bare keys.
    m_settings.beginGroup(u"reading"_s);
}

qint64 ReadingSettings::number(const QString &key, qint64 fallback, qint64 lowest, qint64 highest) const
{
    bool ok = false;
    const qint64 value = m_settings.value(key).toLongLong(&ok);
    // With a range of 1 to 600, a stored 900 gives 600, while text that is no number gives the
    // fallback, which is not clamped itself.
    return ok ? std::clamp(value, lowest, highest) : fallback;
}

void ReadingSettings::setNumber(const QString &key, qint64 value)
{
    m_settings.setValue(key, value);
    m_settings.sync();
}

bool ReadingSettings::paused() const
{
    return m_settings.value(u"paused"_s, false).toBool();
}

void ReadingSettings::setPaused(bool paused)
{
    m_settings.setValue(u"paused"_s, paused);
    m_settings.sync();
}

} // namespace hozonix
