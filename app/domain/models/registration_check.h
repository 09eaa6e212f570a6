#pragma once

#include "domain/entities/registered_issuer.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace hozonix {

// What is known of the registration number written in a text (the remarks, or a number typed),
// from its form and the held copy of the tax agency's register, on the trading date.
struct RegistrationCheck
{
    enum class Verdict {
        // No registration number in the text.
        none,
        // "T" and a number of digits other than 13.
        wrongForm,
        // No copy of the register is held and the number is no corporation's (its check digit
        // does not fit); a sole proprietor's number cannot be told from a mistyped one.
        notCorporateCheckDigit,
        // No copy of the register is held; the form is right.
        unchecked,
        // The copy does not hold it.
        unknown,
        // Held, but not valid on the trading date.
        notValidOnDate,
        // Held and valid on the trading date (or held, when there is no trading date).
        registered,
    };

    Verdict verdict = Verdict::none;
    // "T" and the digits as found.
    QString number;
    std::optional<RegisteredIssuer> issuer;
    // What the screen says of it ("公表データに見つかりません", "公表データ：株式会社…").
    QString message;

    // Whether the document needs a look before the tax return.
    bool needsLook() const
    {
        return verdict == Verdict::wrongForm || verdict == Verdict::notCorporateCheckDigit
            || verdict == Verdict::unknown || verdict == Verdict::notValidOnDate;
    }
    // Whether the number can be offered (a wrong one is never suggested).
    bool worthSuggesting() const
    {
        return verdict == Verdict::registered || verdict == Verdict::unchecked || verdict == Verdict::notValidOnDate;
    }

    // Finds a number in the held copy of the register.
    using Find = std::function<std::optional<RegisteredIssuer>(qint64 number)>;
    // Judges the first number in the text; `find` is empty when no copy is held.
    static RegistrationCheck of(const QString &text, const std::optional<QDate> &tradingDate, const Find &find);
};

} // namespace hozonix
