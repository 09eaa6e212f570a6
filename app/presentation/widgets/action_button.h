#pragma once

#include <QPushButton>

#include <functional>

namespace hozonix {

// An outlined button with a white background; without an action it is shown disabled.
class ActionButton : public QPushButton
{
    Q_OBJECT
public:
    ActionButton(const QString &caption, std::function<void()> action, int width, int height, QWidget *parent = nullptr);
};

} // namespace hozonix
