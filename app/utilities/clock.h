#pragma once

#include <QDateTime>

#include <optional>

namespace hozonix {

// The one source of "now" for stored times and file names; tests pin it to a fixed time.
class Clock
{
public:
    static QDateTime now();
    static void setFixed(std::optional<QDateTime> fixed);

    // Every stored time is local time. Without TZ the C library looks at /etc/localtime again on
    // every conversion (a stat and often a read per value); naming that same file in TZ lets it
    // read the zone once. Call at start-up, before other threads run.
    static void readLocalZoneOnce();
};

} // namespace hozonix
