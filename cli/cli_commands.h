#pragma once

#include <QStringList>

namespace hozonix::cli {

enum ExitCode : int {
    succeeded = 0,
    failedOrFound = 1, // a failure, or a check that found a problem
    wrongUsage = 2,
};

// Runs the command the arguments name (the program's own path first) and returns its exit code.
int run(const QStringList &arguments);

} // namespace hozonix::cli
