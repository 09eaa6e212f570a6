#pragma once

#include <QStringList>

namespace hozonix::cli {

// "hozonix-cli restore BACKUP" and "restore --undo": the restore screen's use cases.
int restoreCommand(const QStringList &arguments);

} // namespace hozonix::cli
