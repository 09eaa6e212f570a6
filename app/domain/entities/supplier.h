#pragma once

#include "domain/values/suppliers/suppliers_values.h"

#include <optional>

namespace hozonix {

// A remembered supplier name.
struct Supplier
{
    std::optional<SupplierId> id;
    std::optional<SupplierSupplierName> supplierName;

    void debug() const;
};

} // namespace hozonix
