#pragma once

#include <QString>

namespace hozonix {

// Where the newest recorded version stands against the running program.
enum class VersionStatus { newer, older, same };

// Which version database a check reads.
enum class DbSelect { mydb, restore };

// "VersionStatus.newer" and so on, as the debug lines write it.
QString versionStatusName(VersionStatus status);

} // namespace hozonix
