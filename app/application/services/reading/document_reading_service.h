#pragma once

#include "document_reader.h"
#include "supplier_clues.h"
#include "infrastructure/database/hozonix_database_provider.h"

#include <QStringList>

#include <optional>

namespace hozonix {

// The stored side of reading documents: which current files are still to be read, and their
// texts once read. Synchronous: the reading queue runs it on the data runner, the reading itself
// (DocumentReader) on the reading runner.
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
    // The document's current file, when it is still to be read.
    std::optional<UnreadStoredFile> unreadCurrentOf(qint64 electricFileId);
    // The newest stored file now; files stored after it go first in the queue.
    qint64 newestStoredFileId();
    // A file whose reading was killed or crashed this often is not tried again.
    static constexpr int maxInterruptedTries = 3;

    // Stores the text (normalised) or the mark "読み取りできません" with the reason (which the log
    // also gets) beside the text of the pages that were read. A reading that was interrupted is
    // counted, and the file stays unread to be tried again later, until its tries are spent.
    // False when the data no longer hold that file (replaced by a restore meanwhile).
    bool record(const UnreadStoredFile &file, const ReadDocument &read);
    // Forgets what was read from the document's current file and how often it was tried, so that
    // the reading takes it up again.
    void readAgain(qint64 electricFileId);
    // The text read from a document's current file; absent while it is unread.
    std::optional<StoredFileText> currentText(qint64 electricFileId);

    // Takes the clues of up to `batch` texts read before clues were kept, in one transaction;
    // gives how many it took (0: none are left).
    int takeCluesOfEarlierTexts(int batch);

    // The supplier the user chose for earlier documents that carry one of the clues (registration
    // and telephone numbers) of the document now read; none for data of a newer version.
    std::optional<LearnedSupplier> learnedSupplier(const QStringList &clues);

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
