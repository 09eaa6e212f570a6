#pragma once

class QWidget;

namespace hozonix {

// An input control that takes part in a screen's form: validated and saved together with the
// other fields under the same widget when the screen's action button is pressed.
class FormField
{
public:
    virtual ~FormField() = default;
    // Checks the field and shows its error under it; false when the check failed.
    virtual bool validate() = 0;
    virtual void save() = 0;
};

namespace form {
// Validates every field below the widget (all of them, so every error shows); true when all pass.
bool validate(QWidget *root);
void save(QWidget *root);
} // namespace form

} // namespace hozonix
