/*
 * Compares with '0' to '9' directly, since QChar::isDigit would also accept full-width digits.
 */
#include "validation.h"

#include <algorithm>

namespace hozonix {

bool Validation::money(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace hozonix
