#include "host_window.h"

namespace hozonix {

// Sizes are logical pixels; Qt's high-DPI scaling turns them into the physical size.
HostWindow::HostWindow(const QString &title, QPoint origin, QSize size)
{
    setWindowTitle(title);
    move(origin);
    resize(size);
}

void HostWindow::bringForward()
{
    const bool wasMinimised = isMinimized();
    if (wasMinimised)
        showNormal();
    raise();
    activateWindow();
    if (wasMinimised)
        Q_EMIT restoredForSecondStart();
}

} // namespace hozonix
