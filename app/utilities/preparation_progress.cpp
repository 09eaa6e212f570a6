/*
 * Passes progress figures on as a signal from one shared object, created on first use.
 */
#include "preparation_progress.h"

namespace hozonix {

PreparationProgress &PreparationProgress::instance()
{
    static PreparationProgress progress;
    return progress;
}

void PreparationProgress::report(qint64 done, qint64 total)
{
    Q_EMIT progressed(done, total);
}

} // namespace hozonix
