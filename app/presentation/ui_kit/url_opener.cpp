#include "url_opener.h"

#include <QDesktopServices>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

class PlatformUrlOpener final : public UrlOpener
{
public:
    // A web address can be opened where the desktop has its opener for it.
    bool canOpen(const QUrl &url) override
    {
        return url.isValid() && (url.scheme() == u"https"_s || url.scheme() == u"http"_s)
            && !QStandardPaths::findExecutable(u"xdg-open"_s).isEmpty();
    }
    bool open(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

PlatformUrlOpener platformOpener;
UrlOpener *current = &platformOpener;

} // namespace

UrlOpener &UrlOpener::instance()
{
    return *current;
}

void UrlOpener::setInstance(UrlOpener *opener)
{
    current = opener ? opener : &platformOpener;
}

} // namespace hozonix
