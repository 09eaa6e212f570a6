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
};

namespace mail_unpacking {

// Reads the mail in hozonix-reader and writes its documents under the names the program gives
// them ("01 請求書.pdf": the number, the attachment's name without folders or control characters,
// the extension of what its bytes are). Runs on a reading thread.
UnpackedMail unpack(const QString &mailPath, const ReadingTurn &turn);

// The folder of a mail's documents; removed once none of them waits any more.
QString partsFolder(const QString &mailSha256);
void removeParts(const QString &mailSha256);

// The name a document of a mail is written under (`number` from 1).
QString partName(int number, const MailAttachment &attachment);

} // namespace mail_unpacking

} // namespace hozonix
