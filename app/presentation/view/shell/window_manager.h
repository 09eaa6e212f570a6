#pragma once

#include <QColor>
#include <QObject>
#include <QSize>
#include <QString>

class QMainWindow;

namespace hozonix {

struct WindowOptions
{
    QSize size;
    bool center = true;
    QSize minimumSize;
    QSize maximumSize;
    QString title;
};

// The app's hold on the host's main window: prepares and shows it, and turns a close request
// into a question while closing is prevented.
class WindowManager : public QObject
{
    Q_OBJECT
public:
    explicit WindowManager(QMainWindow *window);

    QMainWindow *window() const { return m_window; }
    void prepare(const WindowOptions &options);
    void showAndFocus();

    void setPreventClose(bool prevent);
    bool isPreventClose() const { return m_preventClose; }
    // Closes the window for good, which ends the program.
    void destroy();

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMainWindow *m_window;
    bool m_preventClose = false;
};

} // namespace hozonix
