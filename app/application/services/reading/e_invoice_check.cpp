/*
 * Recomputes an e-invoice's figures from its lines upward and words each disagreement with a
 * stated figure as a Japanese sentence. Amounts are integers in ten-thousandths, so comparisons
 * are exact and need no tolerance. The steps feed one another: the lines and document-level
 * allowances and charges give the amount without tax, the tax breakdown gives the tax, and both
 * give the total and the amount payable. Where the line total, the tax or the total with tax is
 * stated, the next step goes on from the stated figure, which keeps one wrong figure from being
 * reported again further down.
 */
#include "e_invoice_check.h"

#include "domain/values/registration/registration_number.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

using Wide = __int128;

// An invoice that names no currency is reckoned in yen; checkMandatory reports the missing
// currency by itself.
bool isYen(const QString &currency)
{
    return currency.isEmpty() || currency == u"JPY"_s;
}

// The smallest unit of the currency, in ten-thousandths: 1 yen, or 0.01 of most others.
qint64 smallestUnit(const QString &currency)
{
    return isYen(currency) ? InvoiceAmount::scale : InvoiceAmount::scale / 100;
}

QString shown(qint64 tenThousandths, const QString &currency)
{
    return InvoiceAmount {tenThousandths, currency, true}.text();
}

// floor(numerator / denominator) for a positive denominator.
Wide floorDivision(Wide numerator, Wide denominator)
{
    Wide quotient = numerator / denominator;
    // Integer division drops the fraction towards zero, so a negative quotient with a remainder is
    // one too high: -7 / 2 gives -3, and the floor is -4.
    if (numerator % denominator != 0 && numerator < 0)
        --quotient;
    return quotient;
}

// A rate's tax rounded each of the ways a qualified invoice may round it.
struct TaxRoundings
{
    // The directions follow the number line, not the magnitude: a tax of -10.5 yen gives -11 down,
    // and -10 both half up and up.
    qint64 down = 0;
    qint64 halfUp = 0;
    qint64 up = 0;

    bool allows(qint64 tax) const { return tax == down || tax == halfUp || tax == up; }
};

enum class TaxBasis { exclusive, inclusive };

// The tax of `amount` at `percent` (both in ten-thousandths): on an amount without the tax,
// amount × percent / 100; on one with it (prices quoted tax included), amount × percent / (100 + percent).
TaxRoundings roundings(qint64 amount, qint64 percent, qint64 unit, TaxBasis basis)
{
    // Amount and percent each carry the scale of 10,000, and a large amount times a percent would
    // overflow 64 bits. With 1,005 yen at 10% the quotient is 100.5 units, giving 100 down, 101
    // half up and 101 up, each multiplied back into ten-thousandths by the unit.
    const Wide numerator = Wide(amount) * Wide(percent);
    const Wide denominator = (Wide(100) * InvoiceAmount::scale + (basis == TaxBasis::inclusive ? Wide(percent) : Wide(0))) * unit;
    TaxRoundings result;
    result.down = qint64(floorDivision(numerator, denominator) * unit);
    // The ceiling is the negated floor of the negated numerator.
    result.up = qint64(-floorDivision(-numerator, denominator) * unit);
    // Half up is floor(x + 1/2), with both sides doubled so that the half stays an integer.
    result.halfUp = qint64(floorDivision(2 * numerator + denominator, 2 * denominator) * unit);
    return result;
}

// The key of a rate: its category and percent as numbers ("S|10").
QString rateKey(const QString &category, const QString &percent)
{
    // The percent is compared as a number, so "10" and "10.00" both give S|100000 and land on the
    // same rate. An empty percent counts as 0, and one that does not parse becomes -1.
    const std::optional<qint64> value = InvoiceAmount::parse(percent.isEmpty() ? u"0"_s : percent);
    return category.trimmed().toUpper() % u'|' % QString::number(value.value_or(-1));
}

QString rateName(const InvoiceTaxPart &part)
{
    // The category is asked before the percent, since exempt and outside parts may also carry 0%.
    if (part.category == u"E"_s)
        return u"非課税"_s;
    if (part.category == u"O"_s)
        return u"不課税"_s;
    if (part.category == u"Z"_s || part.percent == u"0"_s)
        return u"税率0%"_s;
    return u"税率%1%"_s.arg(part.percent);
}

void checkMandatory(const EInvoice &invoice, QStringList &findings)
{
    QStringList missing;
    if (invoice.number.isEmpty())
        missing << u"請求書番号"_s;
    if (!invoice.issueDate.isValid())
        missing << u"発行日"_s;
    if (invoice.currency.isEmpty())
        missing << u"通貨"_s;
    if (invoice.seller.shownName().isEmpty())
        missing << u"売り手の名称"_s;
    if (invoice.seller.taxId.isEmpty())
        missing << u"売り手の登録番号"_s;
    if (invoice.buyer.shownName().isEmpty())
        missing << u"買い手の名称"_s;
    // Presence is what counts here: an invoice with a stated amount payable of 0 is not missing
    // it.
    if (!invoice.totals.payable.present)
        missing << u"支払額"_s;
    if (invoice.taxTotals.isEmpty())
        missing << u"税率ごとの消費税額"_s;
    if (!missing.isEmpty())
        findings << u"必須の項目がありません：%1"_s.arg(missing.join(u"、"_s));
    // A missing number is already in the list above, so only one that is there is tested for its
    // form.
    if (!invoice.seller.taxId.isEmpty()) {
        const std::optional<RegistrationNumber> number = RegistrationNumber::parse(invoice.seller.taxId);
        if (!number || !number->isWellFormed() || !invoice.seller.taxId.trimmed().startsWith(u'T'))
            findings << u"売り手の登録番号「%1」は「T」と13桁の数字ではありません"_s.arg(invoice.seller.taxId.left(40));
    }
}

// "明細の合計（X）が明細合計額（Y）と違います" when both are stated and differ.
void compare(qint64 computed, const InvoiceAmount &stated, const QString &statedName, const QString &computedName,
             const QString &currency, QStringList &findings)
{
    // A total the invoice leaves out gives no finding here.
    if (stated.present && stated.tenThousandths != computed)
        findings << u"%1（%2）が%3（%4）と違います"_s.arg(statedName, stated.text(), computedName, shown(computed, currency));
}

} // namespace

QStringList eInvoiceFindings(const EInvoice &invoice)
{
    QStringList findings = invoice.unreadable;
    checkMandatory(invoice, findings);
    const QString currency = invoice.currency;
    const InvoiceTotals &totals = invoice.totals;

    qint64 lineSum = 0;
    QHash<QString, qint64> taxableByRate;
    for (const InvoiceLine &line : invoice.lines) {
        lineSum += line.amount.tenThousandths;
        // Lines are grouped by rate to be set against the taxable amounts of the breakdown. A
        // line's amount is taken as already net of its own allowances.
        taxableByRate[rateKey(line.category, line.percent)] += line.amount.tenThousandths;
    }
    compare(lineSum, totals.lineExtension, u"明細合計額"_s, u"明細の金額の合計"_s, currency, findings);

    qint64 allowances = 0;
    qint64 charges = 0;
    for (const InvoiceAllowanceCharge &item : invoice.allowancesCharges) {
        (item.charge ? charges : allowances) += item.amount.tenThousandths;
        // A document-level allowance lowers the taxable amount of its own rate: lines of 1,000 at
        // S 10% with an allowance of 100 at the same rate leave 900.
        taxableByRate[rateKey(item.category, item.percent)] += item.charge ? item.amount.tenThousandths : -item.amount.tenThousandths;
    }
    compare(allowances, totals.allowanceTotal, u"値引きの合計額"_s, u"値引きの合計"_s, currency, findings);
    compare(charges, totals.chargeTotal, u"追加料金の合計額"_s, u"追加料金の合計"_s, currency, findings);
    const qint64 lineExtension = totals.lineExtension.present ? totals.lineExtension.tenThousandths : lineSum;
    const qint64 taxExclusive = lineExtension - allowances + charges;
    compare(taxExclusive, totals.taxExclusive, u"税抜合計額"_s, u"明細合計から値引きを引き追加料金を足した額"_s, currency, findings);

    // Each rate of the breakdown in the document's currency.
    qint64 taxSum = 0;
    std::optional<InvoiceAmount> statedTax;
    for (const InvoiceTaxTotal &total : invoice.taxTotals) {
        // A total without a currency counts as being in the document's currency.
        if (!isYen(currency) && total.amount.currency != currency && !total.amount.currency.isEmpty())
            continue; // the tax in the tax currency, which has no breakdown of its own
        statedTax = total.amount;
        for (const InvoiceTaxPart &part : total.parts) {
            taxSum += part.tax.tenThousandths;
            const QString key = rateKey(part.category, part.percent);
            if (part.taxable.present && taxableByRate.contains(key))
                compare(taxableByRate.value(key), part.taxable, rateName(part) % u"の課税対象額"_s, u"明細から計算した額"_s,
                        currency, findings);
            // A part without a percent is held to a tax of 0, as for exempt amounts.
            const std::optional<qint64> percent = InvoiceAmount::parse(part.percent.isEmpty() ? u"0"_s : part.percent);
            if (!percent || !part.taxable.present || !part.tax.present)
                continue;
            // One rounding per rate, of the tax on the amount without it or, where the prices were quoted
            // with the tax included, of the tax within the amount with it.
            const qint64 unit = smallestUnit(currency);
            const TaxRoundings expected = roundings(part.taxable.tenThousandths, *percent, unit, TaxBasis::exclusive);
            const TaxRoundings included
                = roundings(part.taxable.tenThousandths + part.tax.tenThousandths, *percent, unit, TaxBasis::inclusive);
            // Either basis may justify the tax. A price of 1,000 yen with 10% included holds 90.9
            // yen of tax; rounded down to 90 it leaves 910, on which the exclusive reckoning gives
            // exactly 91 and would refuse the 90.
            if (!expected.allows(part.tax.tenThousandths) && !included.allows(part.tax.tenThousandths)) {
                // The sentence shows the exclusive reckoning only, as one figure when nothing
                // needed rounding.
                const QString range = expected.down == expected.up ? shown(expected.down, currency)
                                                                    : shown(expected.down, currency) % u"〜"_s % shown(expected.up, currency);
                findings << u"%1の消費税額が明細から計算した額と違います（請求書 %2、計算 %3）"_s.arg(rateName(part), part.tax.text(), range);
            }
        }
        // Only the first total that fits is used; adding up the parts of another would count the
        // tax twice.
        break;
    }
    if (statedTax && statedTax->present && statedTax->tenThousandths != taxSum)
        findings << u"消費税額（%1）が税率ごとの消費税額の合計（%2）と違います"_s.arg(statedTax->text(), shown(taxSum, currency));
    const qint64 tax = statedTax && statedTax->present ? statedTax->tenThousandths : taxSum;
    compare(taxExclusive + tax, totals.taxInclusive, u"税込合計額"_s, u"税抜合計と消費税額の和"_s, currency, findings);
    const qint64 taxInclusive = totals.taxInclusive.present ? totals.taxInclusive.tenThousandths : taxExclusive + tax;
    // Prepaid and rounding amounts that are left out count as 0: 11,000 with 1,000 prepaid must
    // leave 10,000 payable.
    compare(taxInclusive - totals.prepaid.tenThousandths + totals.rounding.tenThousandths, totals.payable, u"支払額"_s,
            u"税込合計から前払額を引いた額"_s, currency, findings);
    if (!invoice.taxCurrency.isEmpty() && invoice.taxCurrency != currency && !invoice.taxInTaxCurrency())
        findings << u"消費税額の%1での額がありません"_s.arg(invoice.taxCurrency);
    // Two parts with the same rate and figures would give the same sentence twice.
    findings.removeDuplicates();
    return findings;
}

} // namespace hozonix
