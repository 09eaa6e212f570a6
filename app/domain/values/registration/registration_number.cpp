/*
 * Finds or parses a registration number by folding the text to plain characters, matching "T" and
 * digit groups, and keeping just the digits. The factories accept other lengths than 13, so the
 * numeric value and the check digit test depend on isWellFormed().
 */
#include "registration_number.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Full-width letters and digits (as a Japanese input method or a document gives them) as the
// plain ones, and the dashes that stand between digit groups as "-".
QString folded(const QString &text)
{
    // Normalizing first turns a half-width "ｰ" into "ー", which the loop then folds.
    QString plain = text.normalized(QString::NormalizationForm_KC);
    for (QChar &c : plain) {
        if (c == u'‐' || c == u'−' || c == u'–' || c == u'—' || c == u'ー')
            c = u'-';
    }
    return plain;
}

constexpr int fewestDigits = 10;

} // namespace

RegistrationNumber::RegistrationNumber(QString digits)
    : m_digits(std::move(digits))
{
}

std::optional<RegistrationNumber> RegistrationNumber::findIn(const QString &text)
{
    static const QRegularExpression written(u"(?<![A-Za-z0-9])T[ :]?(\\d+(?:-\\d+)*)"_s);
    auto matches = written.globalMatch(folded(text));
    // A run that is too short, such as "T-shirt"-like codes "T1234", is skipped and the search
    // goes on.
    while (matches.hasNext()) {
        QString digits = matches.next().captured(1);
        digits.remove(u'-');
        if (digits.size() >= fewestDigits)
            return RegistrationNumber(digits);
    }
    return std::nullopt;
}

std::optional<RegistrationNumber> RegistrationNumber::parse(const QString &text)
{
    static const QRegularExpression whole(u"^T?(\\d+(?:-\\d+)*)$"_s);
    const QRegularExpressionMatch match = whole.match(folded(text.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    return RegistrationNumber(match.captured(1).remove(u'-'));
}

QString RegistrationNumber::text() const
{
    return u'T' + m_digits;
}

bool RegistrationNumber::fitsCorporateCheckDigit() const
{
    return isWellFormed() && m_digits.front().digitValue() == corporateCheckDigit(QStringView(m_digits).mid(1));
}

qint64 RegistrationNumber::value() const
{
    // Thirteen digits fit in qint64; 0 stands for a malformed number.
    return isWellFormed() ? m_digits.toLongLong() : 0;
}

int RegistrationNumber::corporateCheckDigit(QStringView base)
{
    int sum = 0;
    // Base 123456789012 gives 22 + 2 × 26 = 74, 74 % 9 = 2, so the check digit is 7.
    for (qsizetype n = 1; n <= base.size(); ++n)
        sum += base[base.size() - n].digitValue() * (n % 2 == 1 ? 1 : 2);
    return 9 - sum % 9;
}

} // namespace hozonix
