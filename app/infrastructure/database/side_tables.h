#pragma once

#include <SQLiteCpp/Database.h>

namespace hozonix {

// The tables the program keeps beside the documents' own (the change history and the digests of
// the stored files). They are made on every open with IF NOT EXISTS, so a database written by an
// installation without them gets them, while the defined tables and the schema version stay as
// they are and an older installation simply does not look at them. Documents stored before the history began get their
// "existing" entry here, once.
void ensureSideTables(SQLite::Database &database);

} // namespace hozonix
