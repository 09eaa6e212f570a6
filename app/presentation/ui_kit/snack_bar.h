#pragma once

#include <QFrame>

namespace hozonix {

// A short message in a blue bar at the bottom of the window. "閉じる" hides it at once;
// otherwise it goes away by itself. A new message replaces the one on display.
class SnackBar : public QFrame
{
    Q_OBJECT
public:
    static constexpr int displayMilliseconds = 4000;

    static SnackBar *show(QWidget *window, const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SnackBar(QWidget *window, const QString &message);
    void placeAtBottom();
};

} // namespace hozonix
