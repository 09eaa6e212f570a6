#pragma once

#include "domain/values/base/free_string.h"
#include "domain/values/base/integer_kinds.h"

namespace hozonix {

// Group id 0 means "in no group".
using GroupId = IdColumn<u"GroupId">;
using GroupName = FreeStringColumn<u"GroupName", 30>;

} // namespace hozonix
