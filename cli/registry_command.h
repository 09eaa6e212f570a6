#pragma once

#include <QStringList>

namespace hozonix::cli {

// "hozonix-cli registry import FILE..." and "hozonix-cli registry lookup NUMBER [--on DATE]": the
// held copy of the tax agency's register of qualified invoice issuers.
int registryCommand(const QStringList &arguments);

} // namespace hozonix::cli
