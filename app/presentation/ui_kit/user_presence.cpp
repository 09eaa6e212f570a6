/*
 * Watches the whole application's events to tell whether the user is there. Input restarts a
 * single-shot timer and marks the user present; when the timer runs out, setAway() marks them
 * away. The state starts as present, with the timer already running.
 */
#include "user_presence.h"

#include <QCoreApplication>
#include <QEvent>

namespace hozonix {

UserPresence::UserPresence(std::chrono::milliseconds awayAfter, QObject *parent)
    : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(awayAfter);
    connect(&m_quiet, &QTimer::timeout, this, [this] { setAway(true); });
    QCoreApplication::instance()->installEventFilter(this);
    m_quiet.start();
}

UserPresence::~UserPresence()
{
    // The application object may already be gone when this one is destroyed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool UserPresence::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::DragEnter:
        setAway(false);
        m_quiet.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void UserPresence::setAway(bool away)
{
    // Input arrives in streams, so the signal goes out only on a real change.
    if (m_away == away)
        return;
    m_away = away;
    Q_EMIT awayChanged(away);
}

} // namespace hozonix
