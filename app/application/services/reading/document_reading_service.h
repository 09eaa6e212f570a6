#pragma once

#include "document_text_reader.h"
#include "infrastructure/database/hozonix_database_provider.h"

#include <QStringList>

#include <optional>

namespace hozonix {

// The stored side of reading documents: which current files are still to be read, and their
// texts once read. Synchronous: the reading queue runs it on the data runner, the reading itself
// (DocumentTextReader) on the reading runner.
class DocumentReadingService
{
public:
    // Whether the data may be read and written by this version: data of a newer version of the
    // program are left alone (not even opened) until the program is updated.
    static bool dataOfThisVersion();

    // Current files without text among those stored after `afterId`.
    qint64 unreadCount(qint64 afterId = 0);
    // The oldest current file without text among those stored after `afterId`.
    std::optional<UnreadStoredFile> nextUnread(qint64 afterId);
    // The newest stored file now; files stored after it go first in the queue.
    qint64 newestStoredFileId();
    // Stores the text (normalised) or the mark "読み取りできません" with the reason, which the log
    // also gets. False when the data no longer hold that file (replaced by a restore meanwhile).
    bool record(const UnreadStoredFile &file, const ReadDocument &read);
    // The text read from a document's current file; absent while it is unread.
    std::optional<StoredFileText> currentText(qint64 electricFileId);

    // The remembered supplier names, which the suggestions look for in a document's text; none
    // for data of a newer version.
    QStringList supplierNames();

    // The stored file's path.
    static QString pathOf(const UnreadStoredFile &file);

private:
    SQLite::Database &mainDatabase() { return m_hozonixDatabase.database()->database(); }

    HozonixDatabaseProvider m_hozonixDatabase;
};

} // namespace hozonix
