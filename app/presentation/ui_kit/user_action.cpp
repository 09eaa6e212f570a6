/*
 * Runs the code behind user actions so that what it throws ends in a log line and an alert.
 * start() and startUnlocked() both go through guarded(), a coroutine that holds the optional input
 * lock and awaits the body; run() does the same catching for code that does not wait. Failures
 * also gather in one list until takeFailures() empties it.
 */
#include "user_action.h"

#include "input_lock.h"
#include "dialogs.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"

#include <QPointer>

#include <optional>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

QStringList &failures()
{
    static QStringList list;
    return list;
}

void report(QWidget *origin, const QString &name, const std::exception_ptr &failure)
{
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        text = errorText(error);
    } catch (...) {
        text = u"予期しないエラーが発生しました。"_s;
    }
    qCWarning(lcUi).noquote() << name % u" error -> ["_s % text % u"]"_s;
    failures().append(name % u": "_s % text);
    Dialogs::alertDialog(text, origin, u"エラー"_s);
}

// The arguments are taken by value because the coroutine outlives its caller. Its frame keeps the
// body, and with it the captures of a lambda, alive across every wait; the lock is released when
// the frame ends.
QCoro::Task<void> guarded(QPointer<QWidget> origin, QString name, UserAction::Body body, bool lockScreen)
{
    // A screen shown as a window of its own has its dialogs inside it, so it is never locked.
    std::optional<InputLock> lock;
    QWidget *screen = origin ? UserAction::screenOf(origin) : nullptr;
    if (lockScreen && screen && !screen->isWindow())
        lock.emplace(screen);
    try {
        auto task = body();
        // Awaiting rethrows what the task threw, so failures after a wait are caught here too.
        co_await std::move(task);
    } catch (...) {
        report(origin, name, std::current_exception());
    }
}

} // namespace

void UserAction::start(QWidget *origin, const QString &name, Body body)
{
    guarded(origin, name, std::move(body), true);
}

void UserAction::startUnlocked(QWidget *origin, const QString &name, Body body)
{
    guarded(origin, name, std::move(body), false);
}

std::function<void()> UserAction::starter(QWidget *origin, const QString &name, Body body)
{
    return [origin = QPointer<QWidget>(origin), name, body = std::move(body)] {
        // The body is copied for each call, so the handler can be used again; once the origin is
        // gone it does nothing.
        if (origin)
            start(origin, name, body);
    };
}

void UserAction::run(QWidget *origin, const QString &name, const std::function<void()> &body)
{
    try {
        body();
    } catch (...) {
        report(origin, name, std::current_exception());
    }
}

QWidget *UserAction::screenOf(QWidget *widget)
{
    QWidget *screen = widget;
    // Climbs until the parent is the window: from a button in a pane on a page, it returns the
    // page. A widget that is itself a window is returned as it is.
    while (screen && !screen->isWindow() && screen->parentWidget() && !screen->parentWidget()->isWindow())
        screen = screen->parentWidget();
    return screen;
}

QStringList UserAction::takeFailures()
{
    return std::exchange(failures(), {});
}

} // namespace hozonix
