/*
 * Finds the current files that have no text yet, stores what a reading of them gave, and looks up
 * suppliers by the clues in a text. The queue takes a file from `nextUnread` or `unreadCurrentOf`,
 * has it read at `pathOf`, and hands the outcome to `record`. Methods that write open an IMMEDIATE
 * transaction, which takes SQLite's write lock at its start and rolls back unless committed. Only
 * the supplier lookups check the data's version themselves; the queue checks it once before its
 * loop.
 */
#include "document_reading_service.h"

#include "application/services/version/version_service.h"
#include "document_text.h"
#include "supplier_clues.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Transaction.h>

using namespace Qt::StringLiterals;

namespace hozonix {

bool DocumentReadingService::dataOfThisVersion()
{
    return VersionService().databaseVersionCheck(DbSelect::mydb) != VersionStatus::newer;
}

qint64 DocumentReadingService::unreadCount(qint64 afterId)
{
    return m_hozonixDatabase.documentTexts.countUnread(mainDatabase(), afterId);
}

// The queue passes the `physicalFileId` of one result as the next `afterId`, so the same run does
// not pick again a file that an interruption left unread.
std::optional<UnreadStoredFile> DocumentReadingService::nextUnread(qint64 afterId)
{
    return m_hozonixDatabase.documentTexts.nextUnread(mainDatabase(), afterId);
}

std::optional<UnreadStoredFile> DocumentReadingService::unreadCurrentOf(qint64 electricFileId)
{
    return m_hozonixDatabase.documentTexts.unreadCurrentOf(mainDatabase(), electricFileId);
}

qint64 DocumentReadingService::newestStoredFileId()
{
    return m_hozonixDatabase.documentTexts.newestPhysicalFileId(mainDatabase());
}

bool DocumentReadingService::record(const UnreadStoredFile &file, const ReadDocument &read)
{
    return loggedCall(lcService(), "DocumentReadingService", "record", [&] {
        SQLite::Transaction transaction(mainDatabase(), SQLite::TransactionBehavior::IMMEDIATE);
        // Filled before the result is looked at, so that pages read before a failure are kept
        // beside the mark.
        StoredFileText text { file.physicalFileId, document_text::normalized(read.text), std::nullopt };
        if (read.result != ReadDocument::Result::read)
            text.failure = read.failure;
        else
            text.clues = supplier_clues::in(read.text);
        if (read.result == ReadDocument::Result::interrupted) {
            const int tries = m_hozonixDatabase.documentTexts.countInterruptedTry(mainDatabase(), file, read.failure);
            qCWarning(lcService).noquote() << u"DocumentReadingService: 読み取りが中断されました（%1回目） "_s.arg(tries)
                    % file.saveFilename % u" (document "_s % QString::number(file.electricFileId) % u"): "_s % read.failure;
            // With a limit of 3, counts 1 and 2 end here and the file stays unread; at 3 the
            // failure is stored below. Without this commit the count would be rolled back and the
            // limit never reached.
            if (tries < maxInterruptedTries) {
                transaction.commit();
                return true;
            }
            text.failure = u"%1回読み取りを試みましたが終わりませんでした（%2）"_s.arg(tries).arg(read.failure);
        }
        if (text.failure)
            qCWarning(lcService).noquote() << u"DocumentReadingService: 読み取りできません "_s % file.saveFilename
                    % u" (document "_s % QString::number(file.electricFileId) % u"): "_s % *text.failure;
        const bool recorded = m_hozonixDatabase.documentTexts.record(mainDatabase(), file, text);
        transaction.commit();
        return recorded;
    });
}

// The queue awaits this before it lists the document, so that `unreadCurrentOf` finds its file
// unread.
void DocumentReadingService::readAgain(qint64 electricFileId)
{
    loggedCall(lcService(), "DocumentReadingService", "readAgain", [&] {
        SQLite::Transaction transaction(mainDatabase(), SQLite::TransactionBehavior::IMMEDIATE);
        m_hozonixDatabase.documentTexts.forgetCurrent(mainDatabase(), electricFileId);
        transaction.commit();
    });
}

std::optional<StoredFileText> DocumentReadingService::currentText(qint64 electricFileId)
{
    return m_hozonixDatabase.documentTexts.currentText(mainDatabase(), electricFileId);
}

// The queue calls this until it gives 0: 450 waiting texts in batches of 200 give 200, 200, 50,
// then 0.
int DocumentReadingService::takeCluesOfEarlierTexts(int batch)
{
    return loggedCall(lcService(), "DocumentReadingService", "takeCluesOfEarlierTexts", [&] {
        SQLite::Transaction transaction(mainDatabase(), SQLite::TransactionBehavior::IMMEDIATE);
        const QList<TextAwaitingClues> texts = m_hozonixDatabase.documentTexts.textsAwaitingClues(mainDatabase(), batch);
        for (const TextAwaitingClues &text : texts)
            m_hozonixDatabase.documentTexts.storeClues(mainDatabase(), text, supplier_clues::in(text.content));
        transaction.commit();
        return int(texts.size());
    });
}

std::optional<LearnedSupplier> DocumentReadingService::learnedSupplier(const QStringList &clues)
{
    if (clues.isEmpty() || !dataOfThisVersion())
        return std::nullopt;
    QStringList textClues;
    QList<ClueChoice> choices;
    for (const QString &clue : clues) {
        // Sender clues are looked up one by one among the mail origins, the rest together among
        // the document texts; `learned` then weighs both kinds of choices against the full list.
        if (supplier_clues::isSenderClue(clue))
            choices += m_hozonixDatabase.mailOrigins.choicesFor(mainDatabase(), clue, supplier_clues::senderOf(clue));
        else
            textClues << clue;
    }
    choices += m_hozonixDatabase.documentTexts.choicesFor(mainDatabase(), textClues);
    return supplier_clues::learned(clues, choices);
}

// With an empty list the suggestions fall back on the issuer found on the page, unless a supplier
// was learned.
QStringList DocumentReadingService::supplierNames()
{
    QStringList names;
    if (!dataOfThisVersion())
        return names;
    for (const CodeTypes &row : m_hozonixDatabase.suppliers.selectAll(mainDatabase()))
        names.append(row.name);
    return names;
}

QString DocumentReadingService::pathOf(const UnreadStoredFile &file)
{
    return UtilityFileAccess::resolve(file.saveFilename);
}

} // namespace hozonix
