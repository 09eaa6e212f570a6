#pragma once

#include "infrastructure/database/hozonix_database_provider.h"

#include <QList>
#include <QString>

#include <optional>

namespace hozonix {

// The outcome of walking the whole change history.
struct HistoryCheck
{
    qint64 entries = 0;
    // The first entry whose chain value does not follow from the entries before it.
    std::optional<DocumentHistory> brokenAt;
    // Entries that were written after the last one still there.
    bool lastEntriesMissing = false;

    bool intact() const { return !brokenAt && !lastEntriesMissing; }
    // What the check found, in words for the user.
    QString report() const;
};

// Reading and checking the documents' change history. Synchronous: screens run it on the data
// runner.
class DocumentHistoryService
{
public:
    // A document's entries, newest first.
    QList<DocumentHistory> entriesOf(qint64 electricFileId);
    HistoryCheck check();

private:
    HozonixDatabaseProvider m_hozonixDatabase;
};

} // namespace hozonix
