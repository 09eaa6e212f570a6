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
};

} // namespace hozonix
