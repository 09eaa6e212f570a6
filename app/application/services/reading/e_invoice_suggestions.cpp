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
    const bool yen = isYen(payable.currency.isEmpty() ? invoice.currency : payable.currency);
    // A credit note's amount is what it takes back, entered as it stands; the remarks say it is one.
    if (yen) {
        if (const std::optional<qint64> whole = payable.whole(); whole && *whole >= 0 && *whole <= largestAmount)
            suggestions.amount = *whole;
    }
    if (const QString seller = invoice.seller.shownName().trimmed(); !seller.isEmpty())
        suggestions.supplier = seller;
    QStringList remarks;
    if (const std::optional<RegistrationNumber> number = RegistrationNumber::parse(invoice.seller.taxId);
        number && number->isWellFormed()) {
        suggestions.registrationNumber = number->text();
        remarks << number->text();
    }
    if (invoice.creditNote || invoice.typeCode == u"381"_s)
        remarks << u"返品・値引き"_s;
    else if (invoice.typeCode == u"384"_s)
        remarks << u"訂正"_s;
    if (!yen && payable.present)
        remarks << payable.text();
    if (!remarks.isEmpty())
        suggestions.remarks = remarks.join(u' ').left(50);
    return suggestions;
}

} // namespace hozonix
