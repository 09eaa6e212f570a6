// "settings.ini" beside the store, read as the program reads each of its sections.

#include "application/intake/intake_folder.h"
#include "application/services/history/timestamp_settings.h"
#include "application/services/reading/reading_limits.h"
#include "application/services/reading/reading_settings.h"
#include "fuzz_input.h"
#include "utilities/utility_file_access.h"

#include <QDir>

using namespace hozonix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Called for its effect: the first call sets the application names and XDG_DATA_HOME, so it
    // has to come before localPath is asked for.
    fuzz::temporaryDataRoot();
    static const bool made = QDir().mkpath(UtilityFileAccess::localPath());
    (void)made;
    // Truncates the previous input's file, and must come before the settings are read below.
    if (!fuzz::writeInput(QDir(UtilityFileAccess::localPath()).filePath(QStringLiteral("settings.ini")), data, size))
        return 0;
    const ReadingLimits limits = ReadingLimits::fromSettings();
    // Whatever the file says, the limits must come out in range; a trap makes a breach a crash the
    // fuzzer records.
    if (limits.pageLimit < 1 || limits.pageLimit > 5000 || limits.pageTimeLimitMs < 1000)
        __builtin_trap();
    // Storing into a volatile keeps the compiler from dropping a result nobody uses.
    volatile bool paused = ReadingSettings().paused();
    (void)paused;
    const TimestampSettings timestamps;
    volatile qsizetype seen = timestamps.url().toString().size() + timestamps.caFile().size()
        + timestamps.policy().size() + qsizetype(timestamps.timeLimit().count());
    (void)seen;
    if (timestamps.renewalDays() < 0 || timestamps.renewalDays() > 3650)
        __builtin_trap();
    volatile qsizetype intake = IntakeFolder::configuredPath().size();
    (void)intake;
    return 0;
}
