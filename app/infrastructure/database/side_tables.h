#pragma once

#include "preparation_progress.h"

#include <SQLiteCpp/Database.h>

namespace hozonix {

// The tables the program keeps beside the documents' own (the change history, the digests of the
// stored files, the texts read from them, the mails documents came in and the search index). They are made on every open with
// IF NOT EXISTS, so a database written by an installation without them gets them, while the
// defined tables and the schema version stay as they are and an older installation simply does not look at them.
// The history gets its beginning here, once; the search index is filled from the stored records
// when it is made.
void ensureSideTables(SQLite::Database &database, const PreparationProgress &progress);

} // namespace hozonix
