#pragma once

#include "application/services/reading/saved_mail.h"
#include "domain/entities/mail_origin.h"
#include "utilities/reading_runner.h"

#include <QList>
#include <QString>

namespace hozonix {

// A document that came in a saved mail, written out to be registered like any other file.
struct MailDocument
{
    QString path; // in the mail's folder of the data root's "mail-parts"
    MailOrigin origin;
};

// A saved mail opened for the pending list: its PDF, JPG and PNG attachments (those of forwarded
// mails too) written out, each a document of its own; none when the mail itself is the document.
struct UnpackedMail
{
    ReadDocument::Result result = ReadDocument::Result::unreadable;
    QString failure;
    MailOrigin origin; // of the mail itself
    QList<MailDocument> documents;
    // The folder the documents were written into, one of its own for each opening (the same mail
    // may be listed twice from two places); empty when there are none.
    QString partsFolder;
};

namespace mail_unpacking {

// Reads the mail in hozonix-reader and writes its documents under the names the program gives
// them ("01 請求書.pdf": the number, the attachment's name without folders or control characters,
// the extension of what its bytes are). Runs on a reading thread.
UnpackedMail unpack(const QString &mailPath, const ReadingTurn &turn);

// Removes a folder of documents taken out of a mail once none of them waits any more; nothing
// outside "mail-parts".
void removeParts(const QString &partsFolder);
// Removes the folders of documents taken out of mails a day ago or longer (by a program that was
// killed before its list was done with them).
void removeStaleParts();

// The name a document of a mail is written under (`number` from 1).
QString partName(int number, const MailAttachment &attachment);

} // namespace mail_unpacking

} // namespace hozonix
