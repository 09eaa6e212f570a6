/*
 * Dumps a supplier's id and name as labelled fields for debugging.
 */
#include "supplier.h"

#include "debug_dump.h"

using namespace Qt::StringLiterals;

namespace hozonix {

void Supplier::debug() const
{
    DebugDump(u"Supplier"_s).field(u"id"_s, id).field(u"supplierName"_s, supplierName);
}

} // namespace hozonix
