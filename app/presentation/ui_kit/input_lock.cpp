/*
 * Disables a widget while locks on it stand, counting them in one table keyed by widget address
 * that all InputLock objects share. The first lock notes the focus and disables the widget, later
 * ones just count, and the release that reaches zero enables it again and may put the focus back.
 * moveFocusWithin() stands apart from this: it walks Qt's focus chain and passes over what lies
 * outside the scope.
 */
#include "input_lock.h"

#include <QApplication>
#include <QHash>

namespace hozonix {

namespace {

struct LockState
{
    int count = 0;
    QPointer<QWidget> focus;
    // Drops the entry when the widget dies, so a new widget at the same address does not inherit
    // an old count.
    QMetaObject::Connection forget;
};

QHash<const QWidget *, LockState> &locks()
{
    static QHash<const QWidget *, LockState> states;
    return states;
}

bool takesTab(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
        && !widget->focusProxy();
}

} // namespace

InputLock::InputLock(QWidget *widget)
    : m_widget(widget)
{
    if (!widget)
        return;
    LockState &state = locks()[widget];
    if (state.count++ > 0)
        return;
    // Read before setEnabled(false), because disabling a widget takes the focus from it and its
    // children.
    QWidget *focused = QApplication::focusWidget();
    state.focus = focused && (focused == widget || widget->isAncestorOf(focused)) ? focused : nullptr;
    state.forget = QObject::connect(widget, &QObject::destroyed, qApp, [widget] { locks().remove(widget); });
    widget->setEnabled(false);
}

InputLock::~InputLock()
{
    release();
}

InputLock::InputLock(InputLock &&other) noexcept
    : m_widget(std::exchange(other.m_widget, nullptr))
{
}

InputLock &InputLock::operator=(InputLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_widget = std::exchange(other.m_widget, nullptr);
    }
    return *this;
}

void InputLock::release()
{
    QWidget *widget = std::exchange(m_widget, nullptr);
    if (!widget)
        return;
    auto found = locks().find(widget);
    if (found == locks().end() || --found->count > 0)
        return;
    // Copied because erase() destroys the entry. Erasing before setEnabled(true) lets a lock taken
    // by a handler of that change start again from zero.
    const QPointer<QWidget> focus = found->focus;
    QObject::disconnect(found->forget);
    locks().erase(found);
    widget->setEnabled(true);
    QWidget *current = QApplication::focusWidget();
    const bool focusIsAstray = !current || current == widget->window() || !current->isVisible();
    if (focus && focus->isVisible() && focus->isEnabled() && focusIsAstray)
        focus->setFocus(Qt::OtherFocusReason);
}

bool moveFocusWithin(QWidget *scope, bool next)
{
    QWidget *start = QApplication::focusWidget();
    if (!start || (start != scope && !scope->isAncestorOf(start)))
        start = scope;
    QWidget *candidate = start;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate != scope && scope->isAncestorOf(candidate) && takesTab(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate && candidate != start);
    // Also true when no control takes Tab, so the key counts as used and the focus stays put.
    return true;
}

} // namespace hozonix
