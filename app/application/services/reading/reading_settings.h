#pragma once

#include <QSettings>

namespace hozonix {

// The section [reading] of "settings.ini" in the data root: the limits of reading one document and
// whether the background reading is paused.
class ReadingSettings
{
public:
    ReadingSettings();

    // The value of `key` brought into [lowest, highest]; `fallback` when it is missing or not a number.
    qint64 number(const QString &key, qint64 fallback, qint64 lowest, qint64 highest) const;
    void setNumber(const QString &key, qint64 value);

    bool paused() const;
    void setPaused(bool paused);

private:
    QSettings m_settings;
};

} // namespace hozonix
