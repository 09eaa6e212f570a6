/*
 * Turns an e-invoice into suggested entries: trading date, amount, supplier, registration number,
 * remarks and a note on how to enter the amount. A value that fails its test is left unset rather
 * than adjusted.
 */
#include "document_suggestions.h"
#include "e_invoice.h"

#include "domain/values/registration/registration_number.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The amount box takes whole yen from 0 up.
constexpr qint64 largestAmount = 9'999'999'999;

bool isYen(const QString &currency)
{
    return currency.isEmpty() || currency == u"JPY"_s;
}

} // namespace

DocumentSuggestions DocumentSuggestions::fromEInvoice(const EInvoice &invoice)
{
    DocumentSuggestions suggestions;
    suggestions.source = u"電子インボイス"_s;
    if (invoice.issueDate.isValid())
        suggestions.tradingDate = invoice.issueDate;
    const InvoiceAmount &payable = invoice.totals.payable;
    // The currency written on the amount payable goes before the document's.
    const bool yen = isYen(payable.currency.isEmpty() ? invoice.currency : payable.currency);
    // A credit note's amount is what it takes back, entered as it stands; the remarks say it is one.
    if (yen) {
        // A fraction, a negative amount or one above the limit leaves the amount unset, so nothing
        // is rounded or clipped.
        if (const std::optional<qint64> whole = payable.whole(); whole && *whole >= 0 && *whole <= largestAmount)
            suggestions.amount = *whole;
    }
    if (const QString seller = invoice.seller.shownName().trimmed(); !seller.isEmpty())
        suggestions.supplier = seller;
    QStringList remarks;
    if (const std::optional<RegistrationNumber> number = RegistrationNumber::parse(invoice.seller.taxId);
        number && number->isWellFormed()) {
        // The number goes into the remarks first, so the cut to 50 characters at the end falls on
        // what comes after it.
        suggestions.registrationNumber = number->text();
        remarks << number->text();
    }
    if (invoice.creditNote || invoice.typeCode == u"381"_s)
        remarks << u"返品・値引き"_s;
    else if (invoice.typeCode == u"384"_s)
        remarks << u"訂正"_s;
    if (!yen && payable.present)
        remarks << payable.text();
    if (!yen) {
        // The yen tax is mentioned only when the invoice's tax currency is yen; with any other the
        // note ends after the amount payable.
        const std::optional<InvoiceAmount> yenTax = invoice.taxInTaxCurrency();
        suggestions.entryNote = u"この請求書は %1 建てです。金額の欄には円での額を入れてください（請求書の支払額 %2 は備考に入れました%3）。"_s.arg(
            invoice.currency.left(8), payable.text(),
            yenTax && isYen(yenTax->currency) ? u"。消費税額は円で %1"_s.arg(yenTax->text()) : QString());
    } else if (invoice.creditNote || invoice.typeCode == u"381"_s) {
        suggestions.entryNote = u"返品・値引きの額を金額の欄に入れ、備考に「返品・値引き」と入れました。"_s;
    }
    if (!remarks.isEmpty())
        suggestions.remarks = remarks.join(u' ').left(50);
    return suggestions;
}

} // namespace hozonix
