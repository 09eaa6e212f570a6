#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Mails written the way mail programs write them, for the tests: the encodings of Japanese mail
// (ISO-2022-JP, Shift_JIS, UTF-8; encoded words; RFC 2231 names), nested and forwarded parts.
namespace hozonix::test::mail {

// The text in a charset iconv knows ("ISO-2022-JP", "SHIFT_JIS", "UTF-8").
QByteArray encoded(const QString &text, const char *charset);
// An RFC 2047 encoded word of the text (base64).
QByteArray encodedWord(const QString &text, const char *charset = "UTF-8");

// One MIME part: its header lines and its body as they stand in the mail.
struct Part
{
    QByteArray headers;
    QByteArray body;
};

Part textPart(const QByteArray &bytes, const QByteArray &contentType, const QByteArray &transferEncoding = "7bit");
// An attachment in base64, with the header lines given (Content-Type and Content-Disposition).
Part attachment(const QByteArray &bytes, const QByteArray &headerLines);
Part multipart(const QByteArray &subtype, const QList<Part> &parts, const QByteArray &boundary);
// A whole mail as a part of another (message/rfc822): a forwarded mail.
Part forwarded(const QByteArray &message);

// A mail with the headers given (From, Subject, ...; Date and MIME-Version added when missing).
QByteArray message(const QByteArray &headerLines, const Part &root);

// A mail like an invoice sent from a billing system: a plain ISO-2022-JP body and the PDFs
// attached under Japanese names.
QByteArray invoiceMail(const QByteArray &from, const QString &subject, const QList<std::pair<QString, QByteArray>> &pdfs);

} // namespace hozonix::test::mail
