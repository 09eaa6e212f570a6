#pragma once

#include "domain/values/base/free_string.h"

namespace hozonix {

// A text searched for in what was read from the documents themselves.
using DocumentContentText = FreeStringColumn<u"DocumentContentText", 100>;

} // namespace hozonix
