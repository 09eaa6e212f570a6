#pragma once

#include <QSettings>
#include <QUrl>

#include <chrono>

namespace hozonix {

// The section [timestamp] of "settings.ini" in the data root: the RFC 3161 authority that anchors
// the change history outside the store.
//   url=     the authority's address (http or https); no time stamps without it
//   ca=      a file of CA certificates (PEM) that the authority's first token, or the first after a
//            change of authority, must chain up to; read for nothing else. Without it, the
//            certificates that token carries are trusted from then on
//   policy=  the policy to ask for, an object identifier; the authority's default without it
//   timeLimitSeconds=  the whole exchange with it, however its answer trickles in (default 30, 1 to 300)
//   renewDaysBefore=   renew the newest time stamp when a certificate it rests on ends within this
//                      many days (default 90, 0 to 3650)
class TimestampSettings
{
public:
    TimestampSettings();

    // Whether an address is written at all.
    bool configured() const;
    // The address when it is a valid http or https URL, else an empty one.
    QUrl url() const;
    QString caFile() const;
    QString policy() const;
    std::chrono::milliseconds timeLimit() const;
    int renewalDays() const;

private:
    QSettings m_settings;
};

} // namespace hozonix
