#pragma once

#include "presentation/ui_kit/modal_overlay.h"

#include <QCoroTask>
#include <QDate>

#include <optional>

class QCalendarWidget;

namespace hozonix {

// The date picker: a Japanese calendar over the window that offers only dates from 2000-01-01
// to today. Clicking a date picks it; a click outside picks nothing.
class DatePickerOverlay : public ModalOverlay
{
    Q_OBJECT
public:
    static const QDate firstDate;

    // Opens the picker at `initial` (today when invalid) and waits for the choice.
    static QCoro::Task<std::optional<QDate>> pick(QWidget *context, QDate initial);

    DatePickerOverlay(QWidget *window, QDate initial);
    QCalendarWidget *calendar() const { return m_calendar; }

Q_SIGNALS:
    void picked(std::optional<QDate> date);

protected:
    void dismiss() override;

private:
    void choose(QDate date);

    QCalendarWidget *m_calendar;
};

} // namespace hozonix
