/*
 * A push button set up entirely at construction: its size and style go through the scaling
 * helpers, and a click runs the given callback by way of UserAction.
 */
#include "action_button.h"

#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"

using namespace Qt::StringLiterals;

namespace hozonix {

ActionButton::ActionButton(const QString &caption, std::function<void()> action, int width, int height, QWidget *parent)
    : QPushButton(caption, parent)
{
    scaled::setFixedSize(this, width, height);
    scaled::setStyleSheet(this, u"QPushButton { background: white; color: %1; border: 1px solid #9e9e9e; border-radius: 4px;"
                  " font-size: 14px; } QPushButton:focus { border: 2px solid %2; }"
                  " QPushButton:disabled { color: #bdbdbd; border-color: #e0e0e0; }"_s
                      .arg(palette::primaryDark.name(), palette::primary.name()));
    // Calling an empty std::function would throw, so without an action the button is disabled and
    // nothing is connected.
    setEnabled(bool(action));
    if (action)
        connect(this, &QPushButton::clicked, this, [this, action = std::move(action)] {
            // The caption is read at the click, so a later setText changes the name passed on.
            UserAction::run(this, u"ActionButton "_s % text(), action);
        });
}

} // namespace hozonix
