#pragma once

#include <QString>

// "T" and a corporate number made of twelve digits and their check digit in front, as the tax
// agency gives them; written out here so that the test sets stay independent of the program.
inline QString corporateRegistrationNumber(const QString &twelveDigits)
{
    int sum = 0;
    for (int fromRight = 1; fromRight <= 12; ++fromRight)
        sum += twelveDigits[12 - fromRight].digitValue() * (fromRight % 2 == 1 ? 1 : 2);
    return QStringLiteral("T") + QString::number(9 - sum % 9) + twelveDigits;
}
