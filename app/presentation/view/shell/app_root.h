#pragma once

#include <QLocale>
#include <QObject>

class QMainWindow;

namespace hozonix {

class WindowManager;

// The application root: prepares the window, shows the splash and then the main view.
class AppRoot : public QObject
{
    Q_OBJECT
public:
    explicit AppRoot(QMainWindow *window);

    void start();
    WindowManager *windowManager() const { return m_windowManager; }

    // English and Japanese are supported, in this order; any other system locale gets the first.
    static QLocale resolveLocale(const QLocale &system);

private Q_SLOTS:
    void tellAlreadyRunning();

private:
    void installLocale();
    void showMainView();

    QMainWindow *m_window;
    WindowManager *m_windowManager;
};

} // namespace hozonix
