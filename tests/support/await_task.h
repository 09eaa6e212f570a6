#pragma once

#include "utilities/await_task.h"

namespace hozonix::test {

using hozonix::awaitTask;

} // namespace hozonix::test
