/*
 * Composes MIME mails as raw bytes. textPart, attachment and forwarded make single Parts,
 * multipart joins Parts into one that can be nested again, and message puts the mail's headers
 * before the root Part. Header lines handed in must end with CRLF, because the blank line before a
 * body is made by adding one more.
 */
#include "sample_mails.h"

#include <QUrl>

#include <iconv.h>

namespace hozonix::test::mail {

QByteArray encoded(const QString &text, const char *charset)
{
    const QByteArray utf8 = text.toUtf8();
    iconv_t converter = iconv_open(charset, "UTF-8");
    if (converter == iconv_t(-1))
        qFatal("no iconv for %s", charset);
    QByteArray out(utf8.size() * 4 + 16, '\0');
    char *in = const_cast<char *>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char *to = out.data();
    size_t outLeft = size_t(out.size());
    // The second call, without input, writes what returns the charset to its initial state.
    // ISO-2022-JP needs it: otherwise ASCII following the text would be read as Japanese.
    if (iconv(converter, &in, &inLeft, &to, &outLeft) == size_t(-1) || iconv(converter, nullptr, nullptr, &to, &outLeft) == size_t(-1))
        qFatal("cannot write the text in %s", charset);
    iconv_close(converter);
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

QByteArray encodedWord(const QString &text, const char *charset)
{
    return "=?" + QByteArray(charset) + "?B?" + encoded(text, charset).toBase64() + "?=";
}

Part textPart(const QByteArray &bytes, const QByteArray &contentType, const QByteArray &transferEncoding)
{
    // Base64 is the one encoding applied here. For another, the bytes must already be in the form
    // the header names.
    const QByteArray body = transferEncoding == "base64" ? bytes.toBase64() : bytes;
    return { "Content-Type: " + contentType + "\r\nContent-Transfer-Encoding: " + transferEncoding + "\r\n", body };
}

Part attachment(const QByteArray &bytes, const QByteArray &headerLines)
{
    QByteArray body;
    const QByteArray base64 = bytes.toBase64();
    // MIME limits base64 lines to 76 characters: 100 bytes become 136 characters, in lines of 76
    // and 60.
    for (qsizetype at = 0; at < base64.size(); at += 76)
        body += base64.mid(at, 76) + "\r\n";
    return { headerLines + "Content-Transfer-Encoding: base64\r\n", body };
}

Part multipart(const QByteArray &subtype, const QList<Part> &parts, const QByteArray &boundary)
{
    QByteArray body = "This is a multi-part message in MIME format.\r\n";
    // The boundary must not occur inside a part, so a nested multipart needs a different one.
    for (const Part &part : parts)
        body += "--" + boundary + "\r\n" + part.headers + "\r\n" + part.body + "\r\n";
    body += "--" + boundary + "--\r\n";
    return { "Content-Type: multipart/" + subtype + "; boundary=\"" + boundary + "\"\r\n", body };
}

Part forwarded(const QByteArray &message)
{
    return { "Content-Type: message/rfc822\r\nContent-Disposition: inline\r\n", message };
}

QByteArray message(const QByteArray &headerLines, const Part &root)
{
    QByteArray headers = headerLines;
    if (!headers.contains("\nDate:") && !headers.startsWith("Date:"))
        headers += "Date: Tue, 05 Jan 2027 10:00:00 +0900\r\n";
    headers += "MIME-Version: 1.0\r\n";
    return headers + root.headers + "\r\n" + root.body;
}

QByteArray invoiceMail(const QByteArray &from, const QString &subject, const QList<std::pair<QString, QByteArray>> &pdfs)
{
    QList<Part> parts { textPart(encoded(QStringLiteral("いつもお世話になっております。\r\n請求書をお送りします。\r\n"), "ISO-2022-JP"),
                                 "text/plain; charset=ISO-2022-JP") };
    for (const auto &[name, bytes] : pdfs) {
        const QByteArray quoted = QUrl::toPercentEncoding(name);
        parts << attachment(bytes, "Content-Type: application/pdf\r\nContent-Disposition: attachment; filename*=UTF-8''" + quoted
                                       + "\r\n");
    }
    // The Message-ID comes from the subject's hash, so mails with the same subject share it.
    return message("From: " + from + "\r\nTo: keiri@example.jp\r\nSubject: " + encodedWord(subject, "ISO-2022-JP")
                       + "\r\nMessage-ID: <" + QByteArray::number(qHash(subject)) + "@billing.example>\r\n",
                   multipart("mixed", parts, "=_invoice_boundary"));
}

} // namespace hozonix::test::mail
