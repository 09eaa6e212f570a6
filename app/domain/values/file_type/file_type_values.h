#pragma once

#include "domain/values/base/integer_kinds.h"

namespace hozonix {

using FileTypeId = IdColumn<u"FileTypeId">;

} // namespace hozonix
