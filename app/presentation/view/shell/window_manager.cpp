/*
 * Sizes, places and shows the main window, and watches its close events through an event filter.
 * While prevention is on, a close is refused and goes out as closeRequested() instead.
 */
#include "window_manager.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

namespace hozonix {

WindowManager::WindowManager(QMainWindow *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

void WindowManager::prepare(const WindowOptions &options)
{
    m_window->resize(options.size);
    if (options.center) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), options.size);
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
    }
    m_window->setMinimumSize(options.minimumSize);
    m_window->setMaximumSize(options.maximumSize);
    m_window->setWindowTitle(options.title);
}

void WindowManager::showAndFocus()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void WindowManager::setPreventClose(bool prevent)
{
    m_preventClose = prevent;
}

void WindowManager::destroy()
{
    // The flag must be cleared first: close() sends an event through eventFilter(), which would
    // otherwise refuse it and ask again.
    m_preventClose = false;
    m_window->close();
}

bool WindowManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_preventClose) {
        event->ignore();
        Q_EMIT closeRequested();
        // Returning true keeps the event from the window's own handler, and close() takes the
        // ignored event as a refusal.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace hozonix
