#pragma once

#include <QUrl>

namespace hozonix {

// Opens web addresses in the user's browser, after asking the platform whether it can. Tests
// put a recording one in its place.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool canOpen(const QUrl &url) = 0;
    virtual bool open(const QUrl &url) = 0;

    static UrlOpener &instance();
    // Replaces the opener for the rest of the run; nullptr brings back the platform's.
    static void setInstance(UrlOpener *opener);
};

} // namespace hozonix
