#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace hozonix {

// One attachment of a saved mail, its bytes as decoded from the mail.
struct MailAttachment
{
    QString name;         // as the mail names it (RFC 2231 or 2047 decoded), or made up when it has none
    QString declaredType; // the Content-Type the mail gives it, which decides nothing
    // "pdf", "jpg" or "png" when its bytes are one of the documents the program keeps, from their
    // first bytes, or "xml" for an e-invoice (read as one); empty otherwise.
    QString kind;
    bool forwarded = false; // found inside a forwarded mail (message/rfc822)
    QByteArray bytes;
};

// A saved mail (RFC 5322 / MIME) as GMime parsed it, within the reader's limits: its headers
// decoded, its body as text (a plain part before an HTML one, which is turned into text here;
// nothing it refers to is loaded), forwarded mails' headers and bodies after its own, and its
// attachments. `failure` says why it could not be read at all.
struct MailContents
{
    QString from;        // "山田商事 <info@yamada.example>"
    QString fromAddress; // "info@yamada.example", lower case
    QString to;
    QString cc;
    QString subject;
    QString date;        // ISO 8601 with the sender's offset, empty when the mail has none
    QString messageId;
    QString body;
    QList<MailAttachment> attachments;
    QString failure;

    // The mail as one text, for reading and searching: the headers, the body, the attachments' names.
    QString text() const;
    // What the program is told about it besides the files.
    QJsonObject summary() const;
};

// The limits within which a mail is parsed: a mail past them is not read at all.
namespace mail_limits {
inline constexpr qint64 maxMailBytes = 64 * 1024 * 1024;
inline constexpr int maxParts = 1000;
inline constexpr int maxDepth = 32;
inline constexpr qsizetype maxBodyCharacters = 1024 * 1024;
inline constexpr qsizetype maxHeaderCharacters = 4096;
} // namespace mail_limits

// Parses the mail in the open file `document` (which stays the caller's).
MailContents readMail(int document);

} // namespace hozonix
