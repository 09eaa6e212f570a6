/*
 * Judges the first registration number in a text by a chain of tests that returns as soon as one
 * settles the verdict. Form comes first; then either the check digit, when no register is held, or
 * the look-up and the trading date. Once a number is found it stays in the result whatever the
 * verdict, while the issuer is set only by a successful look-up.
 */
#include "registration_check.h"

#include "domain/values/registration/registration_number.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

QString day(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

// Why the registration was not valid on the day: the first event that stands in the way.
QString invalidOn(const RegisteredIssuer &issuer, const QDate &tradingDate)
{
    QString why;
    // Expiry is reached by elimination, so the caller must already know the date is invalid. A
    // trade on the cancellation day itself counts as cancelled.
    if (tradingDate < issuer.registered)
        why = day(issuer.registered) % u" 登録"_s;
    else if (issuer.cancelled.isValid() && tradingDate >= issuer.cancelled)
        why = day(issuer.cancelled) % u" 取消"_s;
    else
        why = day(issuer.expired) % u" 失効"_s;
    return u"この登録番号は取引日に有効ではありません（"_s % why % u"）"_s;
}

} // namespace

RegistrationCheck RegistrationCheck::of(const QString &text, const std::optional<QDate> &tradingDate, const Find &find)
{
    RegistrationCheck check;
    const std::optional<RegistrationNumber> number = RegistrationNumber::findIn(text);
    if (!number)
        return check;
    check.number = number->text();
    if (!number->isWellFormed()) {
        check.verdict = Verdict::wrongForm;
        check.message = u"登録番号の形が正しくありません"_s;
        return check;
    }
    // An empty std::function tests false and throws when called, so this branch must return before
    // the look-up below.
    if (!find) {
        if (number->fitsCorporateCheckDigit()) {
            check.verdict = Verdict::unchecked;
            check.message = u"公表データを取り込むと、登録を確かめられます"_s;
        } else {
            check.verdict = Verdict::notCorporateCheckDigit;
            check.message = u"法人の登録番号としては検査用数字が合いません（個人事業者の番号は公表データで確かめられます）"_s;
        }
        return check;
    }
    check.issuer = find(number->value());
    if (!check.issuer) {
        check.verdict = Verdict::unknown;
        check.message = u"公表データに見つかりません"_s;
        return check;
    }
    // Without a usable trading date the validity test is skipped, and being held in the register
    // is enough for the registered verdict.
    if (tradingDate && tradingDate->isValid() && !check.issuer->validOn(*tradingDate)) {
        check.verdict = Verdict::notValidOnDate;
        check.message = invalidOn(*check.issuer, *tradingDate);
        return check;
    }
    check.verdict = Verdict::registered;
    check.message = u"公表データ："_s % check.issuer->displayName();
    return check;
}

} // namespace hozonix
