/*
 * Enforces the value ranges of the integer kinds in their constructors, so an object that exists
 * holds a permitted value. The checks throw ValidationException, naming the column except for ids.
 */
#include "integer_kinds.h"

#include "domain/models/exceptions.h"

using namespace Qt::StringLiterals;

namespace hozonix {

Number::Number(qint64 value, QStringView typeName)
    : m_value(value)
{
    // Zero is let through separately, although the message speaks of 1 upwards.
    if (value != 0 && (value < 1 || value > maximum))
        throw ValidationException(u"["_s % typeName.toString() % u"] Please enter from 1 to "_s % QString::number(maximum) % u"."_s);
}

Money::Money(qint64 value, QStringView typeName)
    : m_value(value)
{
    if (value < 0 || value > maximum)
        throw ValidationException(u"["_s % typeName.toString() % u"] Please enter from 0 to "_s % QString::number(maximum) % u"."_s);
}

QString Money::getStringWithComma() const
{
    const QString digits = QString::number(m_value);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits remains: 1234567 has 6 left at i = 1
        // and 3 at i = 4, giving "1,234,567". The i > 0 test stops 123456 from starting with a
        // comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u',';
        grouped += digits[i];
    }
    return grouped;
}

Is::Is(qint64 value, QStringView typeName)
    : m_value(value)
{
    if (value != 1 && value != 0)
        throw ValidationException(u"["_s % typeName.toString() % u"] Please enter 1 or 0."_s);
}

Id::Id(qint64 value, QStringView)
    : m_value(value)
{
    // Passing no message is what makes hasMessage() false for a negative id.
    if (value < 0)
        throw ValidationException(std::nullopt);
}

} // namespace hozonix
