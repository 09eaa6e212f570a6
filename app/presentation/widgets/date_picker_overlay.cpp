/*
 * Shows a calendar on a card over the window and hands the result to a waiting coroutine. pick()
 * creates the overlay and suspends until picked is emitted, either by choose() with a date or by
 * dismiss() with none; isFinished() keeps it to one answer per overlay.
 */
#include "date_picker_overlay.h"

#include "presentation/ui_kit/design_scale.h"
#include "utilities/clock.h"

#include <QCalendarWidget>
#include <QCoroSignal>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

const QDate DatePickerOverlay::firstDate(2000, 1, 1);

QCoro::Task<std::optional<QDate>> DatePickerOverlay::pick(QWidget *context, QDate initial)
{
    QWidget *window = ModalOverlay::windowFor(context);
    if (!window)
        co_return std::nullopt;
    auto *overlay = new DatePickerOverlay(window, initial);
    co_return co_await qCoro(overlay, &DatePickerOverlay::picked);
}

DatePickerOverlay::DatePickerOverlay(QWidget *window, QDate initial)
    : ModalOverlay(window)
    , m_calendar(new QCalendarWidget)
{
    setObjectName(u"datePicker"_s);
    // Today is read once, so the range stays fixed while the picker is open.
    const QDate today = Clock::now().date();
    m_calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setDateRange(firstDate, today);
    // A date outside the range moves to the nearer end: 1999-05-01 opens at 2000-01-01, and a
    // future date opens at today.
    m_calendar->setSelectedDate(initial.isValid() ? std::clamp(initial, firstDate, today) : today);
    scaled::setMinimumSize(m_calendar, 420, 300);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DatePickerOverlay::choose);
    connect(m_calendar, &QCalendarWidget::activated, this, &DatePickerOverlay::choose);

    auto *card = new QWidget;
    card->setObjectName(u"datePickerCard"_s);
    scaled::setStyleSheet(card, u"#datePickerCard { background: white; border-radius: 8px; }"_s);
    auto *layout = new QVBoxLayout(card);
    scaled::setContentsMargins(layout, 16, 16, 16, 16);
    layout->addWidget(m_calendar);
    present(card);
    m_calendar->setFocus();
}

void DatePickerOverlay::choose(QDate date)
{
    // One choice can arrive through both clicked and activated, as with a double click; the second
    // is dropped here.
    if (isFinished() || date < m_calendar->minimumDate() || date > m_calendar->maximumDate())
        return;
    Q_EMIT picked(date);
    finish();
}

void DatePickerOverlay::dismiss()
{
    if (isFinished())
        return;
    // Without this empty answer pick() would go on waiting after the overlay is dismissed.
    Q_EMIT picked(std::nullopt);
    finish();
}

} // namespace hozonix
