#pragma once

#include <QJsonObject>
#include <QString>

namespace hozonix {

// The limits within which an e-invoice's XML is read: past them it is not read at all.
namespace e_invoice_limits {
inline constexpr qint64 maxBytes = 16 * 1024 * 1024;
inline constexpr int maxDepth = 64;
inline constexpr int maxElements = 500'000;
inline constexpr qsizetype maxTextCharacters = 64 * 1024;
inline constexpr int maxLines = 10'000;
} // namespace e_invoice_limits

// A UBL 2.1 Invoice or CreditNote (Peppol JP PINT, or the earlier JP BIS 3.0) as read from its XML:
// `invoice` holds what the program is told (see e_invoice_reader.cpp for its fields; every amount
// as the XML writes it), `text` the invoice as one text for searching, `failure` why it could not
// be read. No DTD is read and no entity expanded: an XML with a DTD is refused, as is any that is
// not a UBL invoice.
struct EInvoiceContents
{
    QJsonObject invoice;
    QString text;
    QString failure;
    // The SHA-256 of the bytes read from the file (hex), so that the program can tell that what it
    // stores is what was read.
    QString sha256;
};

// Reads the XML in the open file `document` (which stays the caller's).
EInvoiceContents readEInvoice(int document);
// Reads XML already in memory (a mail's attachment), within the same limits.
EInvoiceContents readEInvoice(const QByteArray &xml);

} // namespace hozonix
