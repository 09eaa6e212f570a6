/*
 * Formats dates as text; isNoDate() compares the whole date-time, so 9999-12-31 12:00 counts as a
 * real date and is printed.
 */
#include "date_kinds.h"

using namespace Qt::StringLiterals;

namespace hozonix {

QDateTime LocalDate::noDate()
{
    return QDateTime(QDate(9999, 12, 31), QTime(0, 0));
}

QString LocalDate::getString() const
{
    return isNoDate() ? QString() : m_value.toString(u"yyyy-MM-dd"_s);
}

QString LocalDateTime::getString() const
{
    return m_value.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

} // namespace hozonix
