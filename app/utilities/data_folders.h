#pragma once

#include <QString>

namespace hozonix {

// The folders under the data root that a restore swaps: "current" (the live data), "restore"
// (an unpacked backup) and "temp" (the previous live data during the swap).
class DataFolders
{
public:
    static QString current();
    static QString restore();
    static QString temp();

    // An interrupted swap left the live data in "temp" and no "current".
    static bool liveDataAwaitRecovery();
};

} // namespace hozonix
