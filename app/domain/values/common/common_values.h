#pragma once

#include "domain/values/base/date_kinds.h"
#include "domain/values/base/integer_kinds.h"

namespace hozonix {

// Row times shared by every table.
using CreatedAt = TimeColumn<MyDateTime, u"CreatedAt">;
using UpdatedAt = TimeColumn<MyDateTime, u"UpdatedAt">;
using DeletedAt = TimeColumn<MyDateTime, u"DeletedAt">;

} // namespace hozonix
