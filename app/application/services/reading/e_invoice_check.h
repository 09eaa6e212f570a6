#pragma once

#include "e_invoice.h"

#include <QStringList>

namespace hozonix {

// What an e-invoice's own figures say of it, recomputed: the lines against their total, the
// allowances and charges, each rate's taxable amount and its tax (a qualified invoice rounds the
// tax once per rate, down, half up or up, in the currency's smallest unit), the totals against
// each other, the mandatory fields and the seller's registration number. Each finding is a
// sentence for the user; none keeps the invoice out, since it is what was received.
QStringList eInvoiceFindings(const EInvoice &invoice);

} // namespace hozonix
