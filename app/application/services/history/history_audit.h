#pragma once

#include <SQLiteCpp/Database.h>

#include <QString>
#include <QStringList>

namespace hozonix {

// The outcome of a check of the change history.
struct HistoryCheck
{
    qint64 entries = 0;
    qint64 timestamps = 0; // tokens that verified
    qint64 renewals = 0; // renewals that verified
    // What was found, one line each, in words for the user.
    QStringList findings;
    // What the user should know beside the result (where the history is anchored).
    QStringList notes;

    bool intact() const { return findings.isEmpty(); }
    QString report() const;
};

// Checks a store's change history: that it has its recorded beginning, that its ids run on
// without a gap from the beginning to the last id SQLite gave out, that every document has
// entries, and (in full) that every entry's chain value follows from the entry before it and that
// every time stamp token verifies and still fits the entry it stamped.
// Everything is read in one read transaction, so a change written meanwhile is either wholly in
// what is checked or not at all.
class HistoryAudit
{
public:
    enum class Depth {
        structure, // counts and ends only, over indexes: fit for every start
        full,      // every entry hashed
    };

    static HistoryCheck run(SQLite::Database &database, Depth depth);
};

} // namespace hozonix
