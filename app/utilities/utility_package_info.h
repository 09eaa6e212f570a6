#pragma once

#include <QString>

namespace hozonix {

// The running program's version and build number, read once from the host's product version
// ("1.0.0+8") and kept for the whole run.
class UtilityPackageInfo
{
public:
    static void getInfo();
    static QString version();
    static QString buildNumber();

    // The text before the first "+" is the version, the rest the build number ("" without "+").
    static std::pair<QString, QString> split(const QString &productVersion);
};

} // namespace hozonix
