#include "invoice_register_lookup.h"

#include "infrastructure/registry/invoice_register_database.h"

using namespace Qt::StringLiterals;

namespace hozonix {

std::optional<RegisterSummary> InvoiceRegisterLookup::summary()
{
    return InvoiceRegisterDatabase::summary();
}

RegistrationCheck InvoiceRegisterLookup::checkRecord(const QString &remarks, const QString &readNumber,
                                                     const std::optional<QDate> &tradingDate)
{
    RegistrationCheck found = InvoiceRegisterDatabase::check(remarks, tradingDate);
    // Without a number in the remarks, the screen says what was wrong with the page's.
    if (found.verdict == RegistrationCheck::Verdict::none && !readNumber.isEmpty()) {
        found = InvoiceRegisterDatabase::check(readNumber, tradingDate);
        found.message = u"読み取った登録番号 %1：%2"_s.arg(found.number, found.message);
        found.issuer.reset();
    }
    return found;
}

} // namespace hozonix
