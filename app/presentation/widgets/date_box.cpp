/*
 * Lets a date be entered by picking only: a left click on the entry opens the calendar, and the
 * chosen day is written back as text and handed to the subclass through onChanged. The clear
 * button takes another route, onClearPressed. Validating and saving pass the entry's current text
 * to the subclass.
 */
#include "date_box.h"

#include "date_picker_overlay.h"
#include "domain/models/exceptions.h"
#include "action_button.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/user_action.h"
#include "utilities/logging.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace hozonix {

DateBox::DateBox(const QString &label, int width, bool enabled, CaptionKind captionKind,
                                         bool enableClear, QWidget *parent)
    : LabeledField(label, captionKind, parent)
    , m_entry(makeFieldEntry(this, 10, width, enabled))
{
    // Read-only blocks typing but not mouse events; the filter is what lets this parent see clicks
    // that go to the entry.
    m_entry->setReadOnly(true);
    m_entry->setCursor(Qt::PointingHandCursor);
    m_entry->installEventFilter(this);

    auto *row = new QHBoxLayout;
    scaled::setSpacing(row, 8);
    row->addWidget(m_entry);
    if (enableClear) {
        row->addWidget(new ActionButton(u"クリア"_s, [this] {
            // Emptied first, so that onClearPressed already finds no text in the box.
            m_entry->clear();
            onClearPressed();
        }, 90, 50, this));
    }
    row->addStretch();
    setInput(row);
}

QString DateBox::text() const
{
    return m_entry->text();
}

void DateBox::setText(const QString &text)
{
    m_entry->setText(text);
}

bool DateBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_entry && event->type() == QEvent::MouseButtonRelease && m_entry->isEnabled()
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        UserAction::start(this, u"DateBox._selectDate"_s, [this] { return _selectDate(); });
    return LabeledField::eventFilter(watched, event);
}

QCoro::Task<void> DateBox::_selectDate()
{
    // The box may be destroyed while the calendar is open, so this is checked before a member is
    // touched.
    QPointer<DateBox> self(this);
    auto picking = DatePickerOverlay::pick(this, QDate());
    const std::optional<QDate> date = co_await std::move(picking);
    if (!self || !date)
        co_return;
    const QString text = date->toString(u"yyyy-MM-dd"_s);
    m_entry->setText(text);
    // The text is already in the box: a date that onChanged rejects stays visible, and the
    // rejection is only logged.
    try {
        onChanged(text);
    } catch (const ValidationException &error) {
        qCDebug(lcUi).noquote() << u"DateBox.onChanged rejected -> "_s % error.message();
    }
}

bool DateBox::validate()
{
    return showError(validator(m_entry->text()));
}

void DateBox::save()
{
    onSaved(m_entry->text());
}

} // namespace hozonix
