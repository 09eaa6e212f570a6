#pragma once

#include "domain/entities/registered_issuer.h"
#include "domain/models/registration_check.h"

#include <QDate>
#include <QString>

#include <optional>

namespace hozonix {

// What the screens ask of the held copy of the register of invoice issuers. Synchronous, for the
// data runner; a copy that cannot be read raises.
class InvoiceRegisterLookup
{
public:
    // How current the copy is; nothing when there is none.
    static std::optional<RegisterSummary> summary();
    // The record's registration number checked on its trading date: the first one in the remarks,
    // or, without one there, the number read from the document (`readNumber`), said as such.
    static RegistrationCheck checkRecord(const QString &remarks, const QString &readNumber,
                                         const std::optional<QDate> &tradingDate);
};

} // namespace hozonix
