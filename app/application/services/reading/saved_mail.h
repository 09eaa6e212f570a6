#pragma once

#include "document_reader.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace hozonix {

// An attachment of a saved mail, as the reader listed it.
struct MailAttachment
{
    QString name;
    QString declaredType;
    // "pdf", "jpg", "png" or "xml" (an e-invoice) for a document the program keeps (by its bytes,
    // not by what the mail declares); empty for anything else.
    QString kind;
    qint64 size = 0;
    bool forwarded = false;
    QByteArray bytes; // a document's bytes, when they were asked for

    bool isDocument() const { return !kind.isEmpty(); }
};

// Who sent a mail and when, and what it was about: where a document that came in it came from.
struct MailHeaders
{
    QString from; // "山田商事 <info@yamada.example>"
    QString fromAddress;
    QString to;
    QString cc;
    QString subject;
    QString messageId;
    QDateTime date; // invalid when the mail has none
};

// A saved mail as hozonix-reader read it, within the program's own limits.
struct SavedMail
{
    ReadDocument::Result result = ReadDocument::Result::unreadable;
    QString failure;
    MailHeaders headers;
    QString body;
    QList<MailAttachment> attachments;

    bool read() const { return result == ReadDocument::Result::read; }
    qsizetype documentCount() const;
};

} // namespace hozonix
