#pragma once

#include "supplier_clues.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace hozonix {

// What the text of an invoice or a receipt suggests for the first information record: the date it
// was issued (not a due date or a period), the total to pay (not the tax or a subtotal), who issued
// it, and the registration number of a qualified invoice ("T" and 13 digits).
struct DocumentSuggestions
{
    std::optional<QDate> tradingDate;
    std::optional<qint64> amount;
    std::optional<QString> supplier;
    // Why the supplier is suggested, when it is not simply read from the page.
    QString supplierReason;
    std::optional<QString> registrationNumber;
    // The page's registration number when none of them is worth suggesting.
    std::optional<QString> unsuggestedRegistrationNumber;
    // The remarks to suggest in place of the registration number alone (an e-invoice's number
    // with what the amount box cannot say: a credit note, a foreign currency).
    std::optional<QString> remarks;
    // Where the values come from, as the fields' mark says it: empty for the page's text read,
    // "電子インボイス" for an e-invoice's own data.
    QString source;
    // How an e-invoice's amount was entered where the amount box (whole yen) cannot take it as the
    // invoice states it: a credit note, another currency.
    QString entryNote;

    bool isEmpty() const { return !tradingDate && !amount && !supplier && !registrationNumber; }

    // `knownSuppliers` are the remembered supplier names: one of them found in the text is taken
    // before any company name the text shows. `learned` is the supplier the user chose for earlier
    // documents with the same registration or telephone number, taken before both.
    static DocumentSuggestions fromText(const QString &text, const QStringList &knownSuppliers,
                                        const std::optional<LearnedSupplier> &learned = std::nullopt);
    // What an e-invoice states, taken as it is: the issue date, the amount payable (in yen; none
    // for another currency), the seller, and its registration number in the remarks, with
    // "返品・値引き" for a credit note and the amount in its currency for another currency.
    static DocumentSuggestions fromEInvoice(const struct EInvoice &invoice);
};

} // namespace hozonix
