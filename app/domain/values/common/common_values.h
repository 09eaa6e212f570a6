#pragma once

#include "domain/values/base/date_kinds.h"
#include "domain/values/base/integer_kinds.h"

namespace hozonix {

// Row times shared by every table.
using CreatedAt = TimeColumn<LocalDateTime, u"CreatedAt">;
using UpdatedAt = TimeColumn<LocalDateTime, u"UpdatedAt">;
using DeletedAt = TimeColumn<LocalDateTime, u"DeletedAt">;

} // namespace hozonix
