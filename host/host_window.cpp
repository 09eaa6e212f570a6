#include "host_window.h"

namespace hozonix {

// Sizes are logical pixels; Qt's high-DPI scaling turns them into the physical size.
HostWindow::HostWindow(const QString &title, QPoint origin, QSize size)
{
    setWindowTitle(title);
    move(origin);
    resize(size);
}

} // namespace hozonix
