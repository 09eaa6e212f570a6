#pragma once

#include "infrastructure/database/preparation_progress.h"

#include <SQLiteCpp/Database.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace hozonix {

// The current stored file of a document whose text has not been read yet.
struct UnreadStoredFile
{
    qint64 physicalFileId = 0;
    qint64 electricFileId = 0;
    QString saveFilename;
};

// What reading one stored file gave: its text (normalised), or why it could not be read.
struct StoredFileText
{
    qint64 physicalFileId = 0;
    QString content;
    std::optional<QString> failure; // set when the file could not be read
    QStringList clues;              // what in the text points to its issuer (registration and telephone numbers)
};

// A stored text whose clues have not been taken yet (read before they were kept).
struct TextAwaitingClues
{
    qint64 physicalFileId = 0;
    qint64 electricFileId = 0;
    QString content;
};

// How many current files with a clue in their text were stored with a supplier (on the first record).
struct ClueChoice
{
    QString clue;
    QString supplier;
    qint64 documents = 0;
};

// Access to the table "document_texts" beside the documents' own: the text read from each stored
// file (the text layer of a PDF or the OCR of a picture), with an FTS5 index (trigram tokenizer)
// "document_texts_index" over it. A file whose reading failed has a row too, with the reason, so
// that it is not read again; when only some pages could be read, their text is kept beside the
// reason. Only the current file of each document is read and searched. Beside it, the table
// "document_reading_tries" counts the readings of a file that were killed or crashed, and the table
// "document_clues" keeps what in each text points to its issuer, so that the supplier the user chose
// for one document is suggested for the next one that carries the same number.
class DocumentTextsTableProvider
{
public:
    // Creates the tables, the index and its triggers in one transaction; an index made over texts
    // already stored is filled from them.
    static void ensure(SQLite::Database &connection, const PreparationProgress &progress = {});
    static bool exists(SQLite::Database &connection);

    // Records the text of a stored file (in place of what was recorded before), unless the row of
    // that file no longer names the same stored file (the data were replaced by a restore while
    // it was read).
    bool record(SQLite::Database &connection, const UnreadStoredFile &file, const StoredFileText &text);
    // Counts a reading of the file that did not end; gives how many there have been.
    int countInterruptedTry(SQLite::Database &connection, const UnreadStoredFile &file, const QString &failure);
    // Forgets what was read from a document's current file and its tries, so that it is read anew.
    void forgetCurrent(SQLite::Database &connection, qint64 electricFileId);
    // The oldest current stored file without text among those stored after `afterId`. Read through
    // the ids from `afterId` on, so a caller that moves `afterId` along never reads a file twice.
    std::optional<UnreadStoredFile> nextUnread(SQLite::Database &connection, qint64 afterId);
    // The document's current stored file, when it has no text yet.
    std::optional<UnreadStoredFile> unreadCurrentOf(SQLite::Database &connection, qint64 electricFileId);
    // How many current stored files after `afterId` have no text yet.
    qint64 countUnread(SQLite::Database &connection, qint64 afterId);
    qint64 newestPhysicalFileId(SQLite::Database &connection);
    // Texts recorded before their clues were kept, oldest first.
    QList<TextAwaitingClues> textsAwaitingClues(SQLite::Database &connection, int limit);
    // Keeps the clues of a text in place of what was kept before.
    void storeClues(SQLite::Database &connection, const TextAwaitingClues &text, const QStringList &clues);
    // For each clue, the suppliers that current files with that clue were stored with.
    QList<ClueChoice> choicesFor(SQLite::Database &connection, const QStringList &clues);
    // The recorded text of a document's current file; absent while it is unread.
    std::optional<StoredFileText> currentText(SQLite::Database &connection, qint64 electricFileId);
};

} // namespace hozonix
