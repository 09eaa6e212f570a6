#pragma once

#include <QString>

namespace hozonix::backup_manifest {

// The entry every backup carries last: JSON with what the backup holds ("files": entry name ->
// SHA-256 of its content, as written) and what the store's history was when it was made
// ("history": its store id, newest entry and newest time stamp). A restore does not unpack it.
inline const QString entryName = QStringLiteral("hozonix-manifest.json");

} // namespace hozonix::backup_manifest
