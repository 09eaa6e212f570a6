#pragma once

#include "presentation/forms/labeled_field.h"

#include <optional>

class QLineEdit;

namespace hozonix {

// A one-line text box with a caption ("label (max)") and badge. The concrete boxes decide what
// a change, a check, a save and Enter do with the text. Errors show only when the form is
// validated. A handler that a value rule rejects leaves the record as it was and logs.
class TextBox : public LabeledField
{
    Q_OBJECT
public:
    QString text() const;
    QLineEdit *entry() const { return m_entry; }

    bool validate() override;
    void save() override;

protected:
    TextBox(const QString &label, int maxLength, int width, bool enabled, CaptionKind kind, QWidget *parent);
    // Sets the shown text without running the change handler (the record already holds it).
    void setText(const QString &text);

    virtual void onChanged(const QString &text) = 0;
    virtual std::optional<QString> validator(const QString &text) = 0;
    virtual void onSaved(const QString &text) = 0;
    virtual void onFieldSubmitted(const QString &text) = 0;

private:
    QLineEdit *m_entry;
};

// A read-only box whose text the screen supplies.
class ControlledTextBox : public LabeledField
{
    Q_OBJECT
public:
    QString text() const;
    void setText(const QString &text);
    bool validate() override { return true; }
    void save() override;

protected:
    ControlledTextBox(const QString &label, const QString &text, int width, QWidget *parent);

private:
    QLineEdit *m_entry;
};

} // namespace hozonix
