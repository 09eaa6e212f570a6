#pragma once

#include <QString>

namespace hozonix {

class Validation
{
public:
    // True when the text is ASCII digits only; the empty text counts as digits.
    static bool money(const QString &text);
};

} // namespace hozonix
