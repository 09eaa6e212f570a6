#pragma once

#include "domain/values/base/free_string.h"
#include "domain/values/base/integer_kinds.h"

namespace hozonix {

using SupplierId = IdColumn<u"SupplierId">;
using SupplierSupplierName = FreeStringColumn<u"SupplierSupplierName", 100>;

} // namespace hozonix
