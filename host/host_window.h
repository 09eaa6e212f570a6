#pragma once

#include <QMainWindow>

namespace hozonix {

// The program's one top-level window. The app module fills it, prepares its final size and
// shows it; the host only creates it.
class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    HostWindow(const QString &title, QPoint origin, QSize size);
};

} // namespace hozonix
