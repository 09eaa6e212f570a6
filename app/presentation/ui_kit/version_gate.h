#pragma once

#include <QCoroTask>

namespace hozonix {

// The version check that comes before an action on the data in use: data of a newer program
// raise DatabaseVersionException; data of an older one get the running version recorded.
QCoro::Task<void> requireCurrentDatabase();

} // namespace hozonix
