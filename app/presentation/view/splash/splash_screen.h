#pragma once

#include <QCoroTask>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QProgressBar;

namespace hozonix {

// The first screen: the picture fades in while the start-up steps run beside it, and after
// a fixed time the main view takes its place whether or not the steps have finished. Only the
// one-time preparation of data an older installation left holds it longer: that shows its
// progress here, and the main view comes when it is done.
class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fadeDelayMilliseconds = 200;
    static constexpr int fadeMilliseconds = 2000;
    static constexpr int displayMilliseconds = 3000;

    explicit SplashScreen(QWidget *parent = nullptr);

    // Reads the version, checks the database version and reacts to it, and opens the data, showing
    // the one-time preparation's progress on `splash` while it stands. Its dialogs stand over the
    // window, so they outlive the splash.
    static QCoro::Task<void> _initialize(QPointer<QWidget> window, QPointer<SplashScreen> splash);

Q_SIGNALS:
    void finished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> _start();
    void showPreparation(qint64 done, qint64 total);
    void finishWhenReady();

    QLabel *m_picture;
    QGraphicsOpacityEffect *m_opacity;
    QLabel *m_preparation;
    QProgressBar *m_preparationBar;
    QElapsedTimer m_shown;
    bool m_started = false;
    bool m_displayed = false;
    bool m_initialized = false;
    bool m_finished = false;
};

} // namespace hozonix
