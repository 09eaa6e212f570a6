#pragma once

#include <QSettings>
#include <QUrl>

#include <chrono>

namespace hozonix {

// The section [timestamp] of "settings.ini" in the data root: the RFC 3161 authority that anchors
// the change history outside the store.
//   url=     the authority's address (http or https); no time stamps without it
//   ca=      a file of CA certificates (PEM) its tokens must chain up to; the system's without it
//   policy=  the policy to ask for, an object identifier; the authority's default without it
//   timeLimitSeconds=  the whole exchange with it, however its answer trickles in (default 30, 1 to 300)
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

private:
    QSettings m_settings;
};

} // namespace hozonix
