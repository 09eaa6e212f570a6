#pragma once

#include <QString>

namespace hozonix {

// Turns the half-width forms that Japanese users type into full width, so that the same word
// is stored and searched the same way whichever form was typed.
class UtilityStringConvert
{
public:
    // Kana first, then letters, digits and "-".
    static QString convertText(const QString &text);
    // Half-width katakana (with their sound marks) to full-width katakana.
    static QString getFullWidthKana(const QString &text);
    // ASCII letters, digits and "-" to their full-width forms; everything else unchanged.
    static QString getFullWidthAlphanumericCharacters(const QString &text);
};

} // namespace hozonix
