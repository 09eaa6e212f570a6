#pragma once

#include <QPointer>
#include <QWidget>

namespace hozonix {

// Takes a widget's input away (it is disabled) while any lock on it stands. The last lock to go
// gives the input back, and the keyboard focus to the control inside that had it.
class InputLock
{
public:
    explicit InputLock(QWidget *widget);
    ~InputLock();
    InputLock(InputLock &&other) noexcept;
    InputLock &operator=(InputLock &&other) noexcept;
    InputLock(const InputLock &) = delete;
    InputLock &operator=(const InputLock &) = delete;

private:
    void release();

    QPointer<QWidget> m_widget;
};

// Moves the keyboard focus to the next (or previous) control inside `scope` that takes Tab,
// wrapping around, so Tab never walks into what lies outside it. True when the key was used.
bool moveFocusWithin(QWidget *scope, bool next);

} // namespace hozonix
