#pragma once

#include "preparation_progress.h"

#include <SQLiteCpp/Database.h>

namespace hozonix::history_beginning {

// Gives a store's change history its beginning, once: a first entry that names the store (a
// random store id), the program's version and the time, then an "existing" entry for every
// document already stored, all in one transaction with the record of the beginning
// ("document_history_store"). Only a store with no history at all gets one: entries without the
// record of their beginning (removed, perhaps after they were rewritten) are never sealed again,
// and the check reports them. A store whose beginning is recorded is never touched here again:
// what is missing from its history afterwards is a finding of the check, not something to fill in.
void ensure(SQLite::Database &database, const PreparationProgress &progress);

} // namespace hozonix::history_beginning
