/*
 * Counts the rows first, then alternates between finding where the next batch ends and copying up
 * to there, until the copied rows reach the count.
 */
#include "batched_fill.h"

#include <SQLiteCpp/Statement.h>

#include <limits>

namespace hozonix {

void fillInBatches(SQLite::Database &database, const BatchedFill &fill, const PreparationProgress &progress)
{
    const qint64 total = database.execAndGet(fill.count).getInt64();
    SQLite::Statement batchEnd(database, fill.batchEnd);
    SQLite::Statement insert(database, fill.insert);
    qint64 done = 0;
    for (int64_t after = std::numeric_limits<int64_t>::min(); done < total;) {
        batchEnd.bind(1, after);
        batchEnd.bind(2, fill.batchSize - 1);
        // No row means that less than a full batch is left, so the upper bound opens up: ids 1 to
        // 5 with batchSize 2 give ends 2, 4 and the maximum.
        const int64_t last = batchEnd.executeStep() ? batchEnd.getColumn(0).getInt64()
                                                    : std::numeric_limits<int64_t>::max();
        batchEnd.reset();
        insert.bind(1, after);
        insert.bind(2, last);
        done += insert.exec();
        insert.reset();
        if (progress)
            progress(done, total);
        if (last == std::numeric_limits<int64_t>::max())
            break;
        after = last;
    }
}

} // namespace hozonix
