#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>

namespace hozonix {

// Every user action (a press, a key, a drop, a selection that starts work) runs through here.
// House rules for the code of an action:
//  - No exception ever leaves it: whatever it throws is logged with the action's name and shown
//    in the standard "エラー" alert, and the rest of the program goes on.
//  - While it runs, its screen (the page, dialog or main view it belongs to) takes no input, so
//    nothing can start a second action or pull the inputs away from under the first. The
//    dialogs it opens stand above its screen and stay live.
//  - After every co_await it checks, through a QPointer, that `this` and every widget it touches
//    still exist, and ends quietly when they are gone.
class UserAction
{
public:
    using Body = std::function<QCoro::Task<void>()>;

    // Starts an action that waits; returns at its first wait.
    static void start(QWidget *origin, const QString &name, Body body);
    // The same for work the screen does by itself (reading its list), which leaves its input alone.
    static void startUnlocked(QWidget *origin, const QString &name, Body body);
    // A press handler that starts the action each time it is called.
    static std::function<void()> starter(QWidget *origin, const QString &name, Body body);
    // Runs an action that does not wait.
    static void run(QWidget *origin, const QString &name, const std::function<void()> &body);

    // The screen that an action started from `widget` belongs to: the page, dialog or main view
    // that lies directly on its window.
    static QWidget *screenOf(QWidget *widget);

    // Every failure that reached this guard since the last call (for tests that drive the
    // program at random and report what went wrong).
    static QStringList takeFailures();
};

} // namespace hozonix
