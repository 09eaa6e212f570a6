#pragma once

#include "preparation_progress.h"

#include <SQLiteCpp/Database.h>

namespace hozonix {

// Statements that copy a table's rows into an index built beside it, by ascending id.
struct BatchedFill
{
    const char *count;    // the number of rows to copy
    const char *batchEnd; // the last id of the next batch: binds the id after which it starts and the batch size less one
    const char *insert;   // copies the rows with ids after the first bound id up to the second
    int batchSize;
};

// Copies in batches, telling `progress` after each, so that the splash can show how far a long
// fill (a million records) has got.
void fillInBatches(SQLite::Database &database, const BatchedFill &fill, const PreparationProgress &progress);

} // namespace hozonix
