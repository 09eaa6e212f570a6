#pragma once

#include <QCoroTask>
#include <QString>

namespace hozonix {

// Said when the data were written by a newer release of the program.
extern const QString newerDatabaseMessage;

// The version check that comes before an action on the data in use: data of a newer program
// raise DatabaseVersionException; data of an older one get the running version recorded.
// On the data thread, as the first step of the action's work:
void ensureCurrentDatabase();
// The same as a trip of its own:
QCoro::Task<void> requireCurrentDatabase();

} // namespace hozonix
