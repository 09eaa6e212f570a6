#pragma once

#include <QStringList>

namespace hozonix::cli {

// "hozonix-cli import FILE...": registers documents as the registration screen does.
int importCommand(const QStringList &arguments);

} // namespace hozonix::cli
