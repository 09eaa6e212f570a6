#pragma once

#include "domain/values/base/free_string.h"
#include "domain/values/base/integer_kinds.h"

namespace hozonix {

using ElectricFileId = IdColumn<u"ElectricFileId">;
using ElectricFileArchiveFilename = FreeStringColumn<u"ElectricFileArchiveFilename", 300>;
using ElectricFileIsTrash = IsColumn<u"ElectricFileIsTrash">;

} // namespace hozonix
