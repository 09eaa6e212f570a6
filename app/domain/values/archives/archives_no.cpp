/*
 * Adds the narrower upper bound of a record's position to the general number rule.
 */
#include "archives_values.h"

#include "domain/models/exceptions.h"

using namespace Qt::StringLiterals;

namespace hozonix {

QString ArchivesNo::typeName()
{
    return u"ArchivesNo"_s;
}

ArchivesNo::ArchivesNo(qint64 value)
    : Number(value, typeName())
{
    // The base has already refused negative values, so 0 to 5 pass and 6 throws here.
    if (value > limit)
        throw ValidationException(u"[ArchivesNo] Please enter within "_s % QString::number(limit) % u" counts."_s);
}

} // namespace hozonix
