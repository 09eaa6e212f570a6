/*
 * Checks a text's length in two stages, first against the general maximum and then against the
 * column's limit.
 */
#include "free_string.h"

#include "domain/models/exceptions.h"

using namespace Qt::StringLiterals;

namespace hozonix {

FreeString::FreeString(QString value, QStringView typeName, qsizetype limit)
    : m_value(std::move(value))
{
    // Empty text is accepted here, before the rule that asks for at least 1.
    if (m_value.isEmpty())
        return;
    // In a column limited to 50, a text of 2001 units reports the 2000 maximum, while one of 51
    // reports 50.
    if (m_value.length() < 1 || m_value.length() > maximumLength)
        throw ValidationException(u"["_s % typeName.toString() % u"] Please enter from 1 to "_s % QString::number(maximumLength)
                                  % u" charctors."_s);
    if (m_value.length() > limit)
        throw ValidationException(u"["_s % typeName.toString() % u"] Please enter within "_s % QString::number(limit)
                                  % u" charactors."_s);
}

} // namespace hozonix
