#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace hozonix {

// The first screen: the picture fades in while the start-up steps run beside it, and after
// a fixed time the main view takes its place whether or not the steps have finished.
class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fadeDelayMilliseconds = 200;
    static constexpr int fadeMilliseconds = 2000;
    static constexpr int displayMilliseconds = 3000;

    explicit SplashScreen(QWidget *parent = nullptr);

    // Reads the version, checks the database version and reacts to it. Its dialogs stand over
    // the window, so they outlive the splash.
    static QCoro::Task<void> _initialize(QPointer<QWidget> window);

Q_SIGNALS:
    void finished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QGraphicsOpacityEffect *m_opacity;
    bool m_started = false;
};

} // namespace hozonix
