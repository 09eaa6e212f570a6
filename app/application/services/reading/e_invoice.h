#pragma once

#include "document_reader.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace hozonix {

// An amount exactly as an invoice writes it ("1000", "-12.5", "0.0001"), in ten-thousandths, with
// its currency; absent when the invoice leaves it out or writes no number there.
struct InvoiceAmount
{
    static constexpr qint64 scale = 10'000;

    qint64 tenThousandths = 0;
    QString currency;
    bool present = false;

    // Digits with an optional sign and at most four decimals, at most 14 digits before the point.
    static std::optional<qint64> parse(const QString &text);
    // "12,345" or "12,345.5", with its currency when it is not yen.
    QString text() const;
    // The amount in whole units, when it has no fraction.
    std::optional<qint64> whole() const;
};

struct InvoiceParty
{
    QString name;
    QString registrationName;
    QString taxId; // the seller's registration number ("T" and 13 digits) in a JP PINT invoice
    QString address;
    QString country;

    // The name a person knows it by: the trading name, else the registered one.
    QString shownName() const { return name.isEmpty() ? registrationName : name; }
};

struct InvoiceAllowanceCharge
{
    bool charge = false;
    InvoiceAmount amount;
    InvoiceAmount base;
    QString reason;
    QString category;
    QString percent;
};

// One rate of the tax breakdown: the amount taxed at it and the tax.
struct InvoiceTaxPart
{
    QString category; // S (standard), AA (reduced), E (exempt), Z (zero), O (outside)
    QString percent;
    InvoiceAmount taxable;
    InvoiceAmount tax;
    QString exemption;
};

struct InvoiceTaxTotal
{
    InvoiceAmount amount;
    QList<InvoiceTaxPart> parts;
};

struct InvoiceLine
{
    QString id;
    QString name;
    QString quantity;
    QString unit;
    QString baseQuantity;
    QString category;
    QString percent;
    InvoiceAmount amount;
    InvoiceAmount price;
    QList<InvoiceAllowanceCharge> allowancesCharges;
    // In a summarised invoice: the delivery notes the line bills, and when it was delivered.
    QStringList deliveryNotes;
    QDate periodStart;
    QDate periodEnd;
};

struct InvoiceTotals
{
    InvoiceAmount lineExtension;
    InvoiceAmount taxExclusive;
    InvoiceAmount taxInclusive;
    InvoiceAmount allowanceTotal;
    InvoiceAmount chargeTotal;
    InvoiceAmount prepaid;
    InvoiceAmount rounding;
    InvoiceAmount payable;
};

// An e-invoice (UBL 2.1 Invoice or CreditNote: JP PINT, JP BIS 3.0) as hozonix-reader read it from
// its XML, taken within the program's own limits.
struct EInvoice
{
    ReadDocument::Result result = ReadDocument::Result::unreadable;
    QString failure;

    // The SHA-256 (hex) of the bytes the reader read, when it read the file.
    QString sha256;
    bool creditNote = false;
    QString customization;
    QString profile;
    QString number;
    QString typeCode; // 380 invoice, 381 credit note, 384 corrected invoice, …
    QString currency;
    QString taxCurrency;
    QString buyerReference;
    QDate issueDate;
    QDate dueDate;
    QDate periodStart;
    QDate periodEnd;
    QStringList notes;
    QStringList billingReferences;
    QStringList deliveryNotes;
    QStringList paymentTerms;
    InvoiceParty seller;
    InvoiceParty buyer;
    QList<InvoiceAllowanceCharge> allowancesCharges;
    QList<InvoiceTaxTotal> taxTotals;
    InvoiceTotals totals;
    QList<InvoiceLine> lines;
    // What the program could not take as the invoice wrote it (an amount that is no number, a date
    // that is none): the invoice is still what was received.
    QStringList unreadable;

    bool read() const { return result == ReadDocument::Result::read; }
    // "請求書", "クレジットノート（返品・値引き）", "訂正請求書"
    QString kindText() const;
    // The tax total in the document's currency, and in the tax currency when that differs.
    std::optional<InvoiceAmount> tax() const;
    std::optional<InvoiceAmount> taxInTaxCurrency() const;
};

// Takes the reader's {"invoice": …} answer: every field of the expected type and within its bound,
// at most `maxLines` lines; anything else makes the answer broken.
namespace e_invoice_answers {
inline constexpr qsizetype maxLines = 10'000;
inline constexpr qsizetype maxText = 1'000;
std::optional<EInvoice> fromJson(const QJsonObject &invoice);
} // namespace e_invoice_answers

} // namespace hozonix
