/*
 * Connects a line edit to the handlers that concrete boxes supply. Typing and Enter go through
 * keepingRecord, which runs them as a user action and turns a ValidationException into a debug
 * line, while validate and save call their handlers directly. ControlledTextBox connects no
 * handlers and only shows text given to it.
 */
#include "text_box.h"

#include "domain/models/exceptions.h"
#include "presentation/ui_kit/user_action.h"
#include "utilities/logging.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Change and submit handlers never break the screen: a rejected value is only logged.
template<typename Handler>
void keepingRecord(QWidget *box, const char *what, Handler handler)
{
    UserAction::run(box, QLatin1StringView(what), [&] {
        try {
            handler();
        } catch (const ValidationException &error) {
            // Other exception types are not caught here and pass on to UserAction::run.
            qCDebug(lcUi).noquote() << QLatin1StringView(what) % u" rejected -> "_s % error.message();
        }
    });
}

} // namespace

// A label "Name" with maxLength 50 becomes the caption "Name (50)".
TextBox::TextBox(const QString &label, int maxLength, int width, bool enabled, CaptionKind kind, QWidget *parent)
    : LabeledField(label % u" ("_s % QString::number(maxLength) % u")"_s, kind, parent)
    , m_entry(makeFieldEntry(this, maxLength, width, enabled))
{
    setInput(m_entry);
    // textEdited fires for the user's edits but not for QLineEdit::setText, so showing a record's
    // value does not run onChanged.
    connect(m_entry, &QLineEdit::textEdited, this,
            [this](const QString &text) { keepingRecord(this, "TextBox.onChanged", [&] { onChanged(text); }); });
    connect(m_entry, &QLineEdit::returnPressed, this,
            [this] { keepingRecord(this, "TextBox.onFieldSubmitted", [&] { onFieldSubmitted(m_entry->text()); }); });
}

QString TextBox::text() const
{
    return m_entry->text();
}

void TextBox::setText(const QString &text)
{
    // The same text again (the record replaced around what the user is typing) leaves the cursor
    // where the user has it.
    if (text == m_entry->text())
        return;
    m_entry->setText(text);
    m_entry->setCursorPosition(int(text.size()));
}

bool TextBox::validate()
{
    return showError(validator(m_entry->text()));
}

void TextBox::save()
{
    // Not wrapped in keepingRecord: a ValidationException from onSaved reaches the caller.
    onSaved(m_entry->text());
}

ControlledTextBox::ControlledTextBox(const QString &label, const QString &text, int width,
                                                         QWidget *parent)
    : LabeledField(label, CaptionKind::none, parent)
    , m_entry(makeFieldEntry(this, 255, width, false))
{
    m_entry->setText(text);
    setInput(m_entry);
}

QString ControlledTextBox::text() const
{
    return m_entry->text();
}

void ControlledTextBox::setText(const QString &text)
{
    m_entry->setText(text);
}

void ControlledTextBox::save()
{
    // Stores nothing; the log line is the whole effect.
    qCDebug(lcUi).noquote() << u"ControlledTextBox.onSaved "_s % caption();
}

} // namespace hozonix
