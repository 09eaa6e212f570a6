/*
 * Turns the text of a date box into a date at local midnight.
 */
#include "date_text.h"

#include "domain/models/exceptions.h"
#include "domain/values/base/date_kinds.h"

using namespace Qt::StringLiterals;

namespace hozonix {

QDateTime dateFromText(const QString &text)
{
    if (text.isEmpty())
        return LocalDate::noDate();
    // Works on a copy, so that the error quotes the text as entered; "2024/01/05" is parsed as
    // "2024-01-05".
    QString normalised = text;
    normalised.replace(u'/', u'-');
    const QDate date = QDate::fromString(normalised, u"yyyy-MM-dd"_s);
    if (!date.isValid())
        throw ValidationException(u"日付を読み取れません："_s % text);
    return QDateTime(date, QTime(0, 0));
}

} // namespace hozonix
