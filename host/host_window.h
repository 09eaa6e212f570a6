#pragma once

#include <QMainWindow>

namespace hozonix {

// The program's one top-level window. The app module fills it, prepares its final size and
// shows it; the host only creates it and brings it forward when the program is started again.
class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    HostWindow(const QString &title, QPoint origin, QSize size);

    // Restores the window if it was minimised, raises and activates it.
    void bringForward();

Q_SIGNALS:
    // The window was minimised when a second start brought it forward. The app module connects
    // to it by this name (it knows the window only as a QMainWindow) to say why it appeared.
    void restoredForSecondStart();
};

} // namespace hozonix
