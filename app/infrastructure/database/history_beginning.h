#pragma once

#include "preparation_progress.h"

#include <SQLiteCpp/Database.h>

namespace hozonix::history_beginning {

// Gives a store's change history its beginning, once: a first entry that names the store (a
// random store id), the program's version and the time, then an "existing" entry for every
// document already stored, all in one transaction with the record of the beginning
// ("document_history_store"). A history written before entries were bound to their ids is carried
// over in that transaction: its entries are sealed anew after a beginning placed before them,
// which says how many were carried over and what the earlier check of them found.
// A store whose beginning is recorded is never touched here again: what is missing from its
// history afterwards is a finding of the check, not something to fill in.
void ensure(SQLite::Database &database, const PreparationProgress &progress);

} // namespace hozonix::history_beginning
