/*
 * Provides a labelled text entry for forms, and a disabled variant that just displays a value.
 * Typing and Enter run the handlers through a wrapper that logs rejected values, while validate()
 * and save() are called from outside and act on the text at that moment.
 */
#include "my_text_box.h"

#include "design_scale.h"
#include "domain/models/exceptions.h"
#include "user_action.h"
#include "utilities/logging.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

QLineEdit *makeEntry(QWidget *parent, int maxLength, int width, bool enabled)
{
    auto *entry = new QLineEdit(parent);
    entry->setObjectName(u"fieldEntry"_s);
    entry->setMaxLength(maxLength);
    scaled::setMinimumHeight(entry, 34);
    // Zero or a negative width leaves the width to the layout.
    if (width > 0)
        scaled::setFixedWidth(entry, width);
    entry->setEnabled(enabled);
    scaled::setStyleSheet(entry, u"QLineEdit { background: white; border: 1px solid #9e9e9e; border-radius: 3px;"
                         " padding: 2px 6px; font-size: 14px; } QLineEdit:disabled { background: #f5f5f5;"
                         " color: #757575; }"_s);
    return entry;
}

// Change and submit handlers never break the screen: a rejected value is only logged.
template<typename Handler>
void keepingRecord(QWidget *box, const char *what, Handler handler)
{
    // Only ValidationException is caught here; other exceptions pass on to UserAction::run().
    UserAction::run(box, QLatin1StringView(what), [&] {
        try {
            handler();
        } catch (const ValidationException &error) {
            qCDebug(lcUi).noquote() << QLatin1StringView(what) % u" rejected -> "_s % error.message();
        }
    });
}

} // namespace

// The caption shows the limit: label ID with maxLength 20 reads ID (20).
MyTextBox::MyTextBox(const QString &label, int maxLength, int width, bool enabled, CaptionKind kind, QWidget *parent)
    : LabeledField(label % u" ("_s % QString::number(maxLength) % u")"_s, kind, parent)
    , m_entry(makeEntry(this, maxLength, width, enabled))
{
    setInput(m_entry);
    // textEdited fires for the user's typing and not for setText(), so filling a form from code
    // does not call onChanged().
    connect(m_entry, &QLineEdit::textEdited, this,
            [this](const QString &text) { keepingRecord(this, "MyTextBox.onChanged", [&] { onChanged(text); }); });
    connect(m_entry, &QLineEdit::returnPressed, this,
            [this] { keepingRecord(this, "MyTextBox.onFieldSubmitted", [&] { onFieldSubmitted(m_entry->text()); }); });
}

QString MyTextBox::text() const
{
    return m_entry->text();
}

void MyTextBox::setText(const QString &text)
{
    m_entry->setText(text);
    m_entry->setCursorPosition(int(text.size()));
}

bool MyTextBox::validate()
{
    return showError(validator(m_entry->text()));
}

void MyTextBox::save()
{
    // Neither validates nor catches: what onSaved() throws reaches the caller.
    onSaved(m_entry->text());
}

MyTextBoxExternalController::MyTextBoxExternalController(const QString &label, const QString &text, int width,
                                                         QWidget *parent)
    : LabeledField(label, CaptionKind::none, parent)
    , m_entry(makeEntry(this, 255, width, false))
{
    // Text over 255 characters is cut by the entry's limit.
    m_entry->setText(text);
    setInput(m_entry);
}

QString MyTextBoxExternalController::text() const
{
    return m_entry->text();
}

void MyTextBoxExternalController::save()
{
    // Logs the caption alone; the displayed value is not stored anywhere.
    qCDebug(lcUi).noquote() << u"MyTextBoxExternalController.onSaved "_s % caption();
}

} // namespace hozonix
