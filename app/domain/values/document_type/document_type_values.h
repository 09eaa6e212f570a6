#pragma once

#include "domain/values/base/free_string.h"
#include "domain/values/base/integer_kinds.h"

namespace hozonix {

// Document type code; 0 is "－", no type chosen.
using DocumentTypeId = IdColumn<u"DocumentTypeId">;
using DocumentTypeName = FreeStringColumn<u"DocumentTypeName", 20>;

} // namespace hozonix
