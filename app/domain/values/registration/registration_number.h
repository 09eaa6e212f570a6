#pragma once

#include <QString>

#include <optional>

namespace hozonix {

// A qualified invoice issuer's registration number as written on a document: "T" and digits.
// A well-formed one has 13 digits. A corporation's number is "T" and its corporate number, whose
// first digit checks the other twelve; the tax agency publishes no such rule for the numbers of
// sole proprietors, so a number that does not fit it is only known to be no corporation's.
class RegistrationNumber
{
public:
    // The first number in a text (remarks, a page of a document): "T" (also full-width) followed
    // by at least ten digits, hyphens allowed between them, and nothing but a space or a colon
    // between the "T" and the digits.
    static std::optional<RegistrationNumber> findIn(const QString &text);
    // A number typed on its own ("T1234567890123", or the 13 digits without the "T").
    static std::optional<RegistrationNumber> parse(const QString &text);

    // The digits as written, however many there are.
    QString digits() const { return m_digits; }
    // "T" and the digits.
    QString text() const;
    bool isWellFormed() const { return m_digits.size() == 13; }
    // Whether the first digit is the check digit of a corporate number over the other twelve.
    bool fitsCorporateCheckDigit() const;
    // The 13 digits as a number (the register's key); only for a well-formed number.
    qint64 value() const;

    // The check digit of a corporate number over its twelve-digit base:
    // 9 - (sum of the digits, weighted 1 and 2 alternately from the lowest, mod 9).
    static int corporateCheckDigit(QStringView base);

private:
    explicit RegistrationNumber(QString digits);

    QString m_digits;
};

} // namespace hozonix
