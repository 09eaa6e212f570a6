#pragma once

#include "infrastructure/database/preparation_progress.h"
#include "infrastructure/model/list_query_result.h"

#include <SQLiteCpp/Database.h>

#include <optional>

namespace hozonix::search_index {

// What lets every condition of the search use an index, kept beside the defined tables and up to
// date by triggers on "archives" (so every write, whoever makes it, keeps it whole):
// - "supplier_names": each supplier name in use and how many records carry it; a name condition
//   is matched against these few thousand names, and the records are then read through the index
//   on the supplier name;
// - "archives_text": an FTS5 index (trigram tokenizer) of item names and remarks over the records,
//   which narrows a text condition of three or more characters to the records that can match.
// Made with IF NOT EXISTS at every open and filled in the same transaction when first made.
void ensure(SQLite::Database &database, const PreparationProgress &progress);

// The text as one phrase for MATCH: only '"' has a meaning inside it.
QString phraseOf(const QString &text);

// Which of them the database has (one that an older installation wrote and nothing has opened for
// writing since has neither; the search then reads the records as they are).
struct Available
{
    bool supplierNames = false;
    bool archivesText = false;
    bool documentTexts = false;
    bool documentTextsIndex = false;
};
Available available(SQLite::Database &database);
// The same tables read without any index of the search's own: the plain LIKE conditions, which
// every faster way must agree with.
Available plain(SQLite::Database &database);

// Whether the documents' case-sensitive text index matches a phrase of the text exactly where
// LIKE finds it: for three characters or more without an ASCII letter (which LIKE folds).
bool textIndexMatchesLike(const QString &text);
// Whether the text is one or two characters without an ASCII letter: the trigrams that start with
// it and the texts' endings find it exactly where LIKE does.
bool shortTextIndexMatchesLike(const QString &text);

// The documents whose current file could not be read (wholly or in part).
ColumnQuery documentTextUnreadable(const Available &available);

// The records whose supplier name contains the text: the same records as a LIKE on the column.
ColumnQuery supplierContaining(const QString &text, const Available &available);
// The records whose item name or remarks ("item_name" or "remarks") contain the text: the LIKE
// on the column, and for three characters or more the text index first.
ColumnQuery textContaining(const QString &column, const QString &text, const Available &available);
// The documents whose current file's text (as read from the file) contains the text: for three
// characters or more through its FTS5 index; a shorter text is looked for in the texts of the
// records that the other conditions leave.
ColumnQuery documentTextContaining(const QString &text, const Available &available);

} // namespace hozonix::search_index
