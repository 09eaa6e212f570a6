/*
 * Turns the JSON answer about an e-invoice into an EInvoice, and gives its amounts, kind and tax
 * in the form the rest of the program uses. fromJson walks the object from the top down, reading
 * each nested object through its own Fields, which remembers whether something had the wrong
 * shape. Two kinds of trouble are kept apart: a wrongly shaped answer ends in no invoice, while a
 * date or amount whose text makes no sense leaves that value unset and adds a remark to the
 * invoice's unreadable list. Amounts are held as whole ten-thousandths in a qint64, so no floating
 * point is involved between the answer's text and the text shown.
 */
#include "e_invoice.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Keeps InvoiceAmount::parse within qint64: 14 digits and four decimals reach at most
// 999,999,999,999,999,999 ten-thousandths, while a 15-digit amount could pass the limit of about
// 9.22 × 10^18. Leading zeros count as digits too.
constexpr int maxIntegerDigits = 14;

// A text field: a string, cut at the bound; nothing else is one.
std::optional<QString> textOf(const QJsonObject &object, const QString &key, qsizetype bound = e_invoice_answers::maxText)
{
    const QJsonValue value = object.value(key);
    // A missing key gives an empty string, but an explicit JSON null is neither undefined nor a
    // string, so it falls through to the refusal below.
    if (value.isUndefined())
        return QString();
    // A JSON number is refused as well; numbers must come as strings, so an amount never passes
    // through a double.
    if (!value.isString())
        return std::nullopt;
    return value.toString().left(bound);
}

// Reads the fields of one object; a field of the wrong type makes the whole answer broken.
class Fields
{
public:
    Fields(const QJsonObject &object, QStringList &unreadable)
        : m_object(object)
        , m_unreadable(unreadable)
    {
    }

    bool broken() const { return m_broken; }

    QString text(const QString &key, qsizetype bound = e_invoice_answers::maxText)
    {
        const std::optional<QString> value = textOf(m_object, key, bound);
        // The flag only ever goes from false to true, so a caller can read many fields in a row
        // and ask broken() once afterwards.
        m_broken |= !value;
        return value.value_or(QString());
    }

    QDate date(const QString &key, const QString &label)
    {
        const QString value = text(key, 32);
        // An absent date is normal and leaves no remark; only text that is present but is not an
        // ISO date does.
        if (value.isEmpty())
            return {};
        const QDate day = QDate::fromString(value, Qt::ISODate);
        // Both values go into one arg() call, so a "%1" or "%2" inside the invoice's own text is
        // not replaced in its turn.
        if (!day.isValid())
            m_unreadable << u"%1「%2」は日付ではありません"_s.arg(label, value);
        return day;
    }

    InvoiceAmount amount(const QString &key, const QString &label)
    {
        const QJsonValue value = m_object.value(key);
        InvoiceAmount amount;
        if (value.isUndefined())
            return amount;
        if (!value.isObject()) {
            m_broken = true;
            return amount;
        }
        const QJsonObject object = value.toObject();
        const std::optional<QString> number = textOf(object, u"value"_s, 64);
        const std::optional<QString> currency = textOf(object, u"currency"_s, 8);
        if (!number || !currency) {
            m_broken = true;
            return amount;
        }
        amount.currency = *currency;
        // The currency is kept even when the number does not parse; present is what tells whether
        // tenThousandths may be used. An amount object without a value counts as an empty number,
        // which parse refuses, so it gets a remark, unlike an amount that is missing altogether.
        if (const std::optional<qint64> parsed = InvoiceAmount::parse(*number)) {
            amount.tenThousandths = *parsed;
            amount.present = true;
        } else {
            m_unreadable << u"%1「%2」は金額ではありません"_s.arg(label, number->left(40));
        }
        return amount;
    }

    QStringList texts(const QString &key, qsizetype limit)
    {
        QStringList list;
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined())
            return list;
        // A list over the limit is refused whole, not shortened as a long text is, so an invoice
        // never appears with part of its entries silently gone.
        if (!value.isArray() || value.toArray().size() > limit) {
            m_broken = true;
            return list;
        }
        for (const QJsonValue &item : value.toArray()) {
            if (!item.isString()) {
                m_broken = true;
                return {};
            }
            list << item.toString().left(e_invoice_answers::maxText);
        }
        return list;
    }

    QJsonObject object(const QString &key)
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined())
            return {};
        // A value of another type still gives an empty object, which the caller can read without
        // harm; the refusal comes when the caller checks broken() on this reader.
        m_broken |= !value.isObject();
        return value.toObject();
    }

    QJsonArray array(const QString &key, qsizetype limit)
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined())
            return {};
        if (!value.isArray() || value.toArray().size() > limit) {
            m_broken = true;
            return {};
        }
        return value.toArray();
    }

    void markBroken() { m_broken = true; }

private:
    // Held by reference, so the object must outlive the reader. That is why the loops below put
    // value.toObject() in a named variable before building a Fields on it.
    const QJsonObject &m_object;
    QStringList &m_unreadable;
    // Belongs to this one object. A nested reader's flag does not reach its parent, so each nested
    // reader has to be checked by the code that made it.
    bool m_broken = false;
};

std::optional<InvoiceParty> partyOf(const QJsonObject &object, QStringList &unreadable)
{
    Fields fields(object, unreadable);
    InvoiceParty party;
    party.name = fields.text(u"name"_s, 255);
    party.registrationName = fields.text(u"registrationName"_s, 255);
    party.taxId = fields.text(u"taxId"_s, 64);
    party.address = fields.text(u"address"_s);
    party.country = fields.text(u"country"_s, 8);
    if (fields.broken())
        return std::nullopt;
    return party;
}

std::optional<QList<InvoiceAllowanceCharge>> allowancesChargesOf(const QJsonArray &array, QStringList &unreadable)
{
    QList<InvoiceAllowanceCharge> list;
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        Fields fields(object, unreadable);
        InvoiceAllowanceCharge item;
        // There is no default here: the flag decides whether the amount adds to the price or takes
        // from it, so a missing or non-boolean value refuses the list.
        if (!object.value(u"charge"_s).isBool())
            return std::nullopt;
        // Read before the amount, because the label in a remark about the amount depends on it.
        item.charge = object.value(u"charge"_s).toBool();
        item.amount = fields.amount(u"amount"_s, item.charge ? u"追加料金"_s : u"値引き"_s);
        item.base = fields.amount(u"base"_s, u"基準額"_s);
        item.reason = fields.text(u"reason"_s);
        item.category = fields.text(u"category"_s, 8);
        item.percent = fields.text(u"percent"_s, 16);
        if (fields.broken())
            return std::nullopt;
        list << item;
    }
    return list;
}

// A period's first and last days; false when the answer is broken.
bool periodOf(const QJsonObject &period, const QString &label, QDate &start, QDate &end, QStringList &unreadable)
{
    Fields fields(period, unreadable);
    start = fields.date(u"start"_s, label % u"の初日"_s);
    end = fields.date(u"end"_s, label % u"の末日"_s);
    // An absent period arrives as an empty object and passes with both days unset. A day that is
    // not a date also passes, with a remark. The order of the two days is not compared.
    return !fields.broken();
}

} // namespace

// Reads an optional sign, digits and up to four decimals into ten-thousandths. "-12.5" gives whole
// 12 and fraction 5, padded to 5000, so the result is -125000. Grouping commas, exponents, ".5"
// and "5." are refused.
std::optional<qint64> InvoiceAmount::parse(const QString &text)
{
    const QString number = text.trimmed();
    qsizetype at = 0;
    const bool negative = number.startsWith(u'-');
    if (negative || number.startsWith(u'+'))
        ++at;
    qint64 whole = 0;
    int digits = 0;
    // QChar::isDigit also accepts full-width and other scripts' digits, for which subtracting '0'
    // would give a wrong value; the bound of 128 leaves the ASCII ones.
    while (at < number.size() && number.at(at).isDigit() && number.at(at).unicode() < 128) {
        if (++digits > maxIntegerDigits)
            return std::nullopt;
        whole = whole * 10 + (number.at(at).unicode() - u'0');
        ++at;
    }
    qint64 fraction = 0;
    int decimals = 0;
    if (at < number.size() && number.at(at) == u'.') {
        ++at;
        while (at < number.size() && number.at(at).isDigit() && number.at(at).unicode() < 128) {
            // A fifth decimal is refused even when it is zero, rather than rounded or dropped.
            if (++decimals > 4)
                return std::nullopt;
            fraction = fraction * 10 + (number.at(at).unicode() - u'0');
            ++at;
        }
        if (decimals == 0)
            return std::nullopt;
    }
    // Anything left after the number, such as a currency sign or a second point, makes the whole
    // text invalid.
    if (digits == 0 || at != number.size())
        return std::nullopt;
    // Brings the fraction to four places whatever was written: "0.5" goes from 5 to 5000, and
    // "0.05" from 05 to 500.
    for (int d = decimals; d < 4; ++d)
        fraction *= 10;
    const qint64 value = whole * scale + fraction;
    return negative ? -value : value;
}

QString InvoiceAmount::text() const
{
    if (!present)
        return QString();
    const QLocale locale(QLocale::English);
    // The sign is set aside and put back at the end, since -5000 (-0.5) has a whole part of 0,
    // which would lose it.
    const qint64 magnitude = tenThousandths < 0 ? -tenThousandths : tenThousandths;
    QString shown = locale.toString(magnitude / scale);
    qint64 fraction = magnitude % scale;
    if (fraction != 0) {
        // The leading zeros must be restored before the trailing ones are cut: a remainder of 500
        // becomes "0500", then "05", so 12,340,500 shows as "1,234.05円".
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        shown += u'.' % digits;
    }
    if (tenThousandths < 0)
        shown.prepend(u'-');
    // An amount without a currency is shown as yen; others carry their code in front, as in "USD
    // 1,234.5".
    if (currency.isEmpty() || currency == u"JPY"_s)
        return shown % u"円"_s;
    return currency % u' ' % shown;
}

// The amount in whole units of its currency, or nothing when there is a fraction: 1,250,000 gives
// 125, and 125,000 (12.5) gives nothing. The currency itself is not checked here.
std::optional<qint64> InvoiceAmount::whole() const
{
    if (!present || tenThousandths % scale != 0)
        return std::nullopt;
    return tenThousandths / scale;
}

QString EInvoice::kindText() const
{
    // Either sign of a credit note is enough, and it is tested first, so a document marked as a
    // credit note stays one whatever its type code.
    if (creditNote || typeCode == u"381"_s)
        return u"クレジットノート（返品・値引き）"_s;
    if (typeCode == u"384"_s)
        return u"訂正請求書"_s;
    return u"請求書"_s;
}

// The first total in the invoice's currency wins; a total that names no currency is taken to be in
// it.
std::optional<InvoiceAmount> EInvoice::tax() const
{
    for (const InvoiceTaxTotal &total : taxTotals) {
        if (total.amount.present && (total.amount.currency == currency || total.amount.currency.isEmpty()))
            return total.amount;
    }
    return std::nullopt;
}

// Gives a value only when the tax is also stated in a second currency, for example yen tax on a
// dollar invoice. Unlike tax(), it does not accept a total without a currency, which could not be
// told from the main one.
std::optional<InvoiceAmount> EInvoice::taxInTaxCurrency() const
{
    if (taxCurrency.isEmpty() || taxCurrency == currency)
        return std::nullopt;
    for (const InvoiceTaxTotal &total : taxTotals) {
        if (total.amount.present && total.amount.currency == taxCurrency)
            return total.amount;
    }
    return std::nullopt;
}

namespace e_invoice_answers {

std::optional<EInvoice> fromJson(const QJsonObject &object)
{
    EInvoice invoice;
    invoice.result = ReadDocument::Result::read;
    Fields fields(object, invoice.unreadable);
    const QString kind = fields.text(u"kind"_s, 16);
    // The kind has no default, so an empty object is refused here.
    if (kind != u"invoice"_s && kind != u"creditNote"_s)
        return std::nullopt;
    invoice.creditNote = kind == u"creditNote"_s;
    invoice.sha256 = fields.text(u"sha256"_s, 64);
    // A missing hash passes, but upper-case hex digits refuse the answer.
    if (!invoice.sha256.isEmpty()
        && (invoice.sha256.size() != 64 || !std::all_of(invoice.sha256.cbegin(), invoice.sha256.cend(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           })))
        return std::nullopt;
    invoice.customization = fields.text(u"customization"_s);
    invoice.profile = fields.text(u"profile"_s);
    invoice.number = fields.text(u"number"_s, 255);
    invoice.typeCode = fields.text(u"typeCode"_s, 8);
    invoice.currency = fields.text(u"currency"_s, 8);
    invoice.taxCurrency = fields.text(u"taxCurrency"_s, 8);
    invoice.buyerReference = fields.text(u"buyerReference"_s, 255);
    invoice.issueDate = fields.date(u"issueDate"_s, u"発行日"_s);
    invoice.dueDate = fields.date(u"dueDate"_s, u"支払期日"_s);
    invoice.notes = fields.texts(u"notes"_s, 100);
    invoice.billingReferences = fields.texts(u"billingReferences"_s, 100);
    invoice.paymentTerms = fields.texts(u"paymentTerms"_s, 100);
    invoice.deliveryNotes = fields.texts(u"deliveryNotes"_s, 1000);
    if (!periodOf(fields.object(u"period"_s), u"請求期間"_s, invoice.periodStart, invoice.periodEnd, invoice.unreadable))
        return std::nullopt;
    const std::optional<InvoiceParty> seller = partyOf(fields.object(u"seller"_s), invoice.unreadable);
    const std::optional<InvoiceParty> buyer = partyOf(fields.object(u"buyer"_s), invoice.unreadable);
    const std::optional<QList<InvoiceAllowanceCharge>> allowances
        = allowancesChargesOf(fields.array(u"allowancesCharges"_s, 1000), invoice.unreadable);
    if (!seller || !buyer || !allowances)
        return std::nullopt;
    invoice.seller = *seller;
    invoice.buyer = *buyer;
    invoice.allowancesCharges = *allowances;

    for (const QJsonValue &value : fields.array(u"taxTotals"_s, 10)) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject totalObject = value.toObject();
        Fields totalFields(totalObject, invoice.unreadable);
        InvoiceTaxTotal total;
        total.amount = totalFields.amount(u"amount"_s, u"消費税額"_s);
        for (const QJsonValue &partValue : totalFields.array(u"subtotals"_s, 100)) {
            if (!partValue.isObject())
                return std::nullopt;
            const QJsonObject partObject = partValue.toObject();
            Fields partFields(partObject, invoice.unreadable);
            InvoiceTaxPart part;
            part.category = partFields.text(u"category"_s, 8);
            part.percent = partFields.text(u"percent"_s, 16);
            part.taxable = partFields.amount(u"taxable"_s, u"課税対象額"_s);
            part.tax = partFields.amount(u"tax"_s, u"税率ごとの消費税額"_s);
            part.exemption = partFields.text(u"exemption"_s);
            if (partFields.broken())
                return std::nullopt;
            total.parts << part;
        }
        // Checked after the subtotals are read, so that it also covers a subtotals value that is
        // no array or is too long.
        if (totalFields.broken())
            return std::nullopt;
        invoice.taxTotals << total;
    }

    const QJsonObject totals = fields.object(u"totals"_s);
    Fields totalsFields(totals, invoice.unreadable);
    invoice.totals.lineExtension = totalsFields.amount(u"lineExtension"_s, u"明細の合計"_s);
    invoice.totals.taxExclusive = totalsFields.amount(u"taxExclusive"_s, u"税抜合計"_s);
    invoice.totals.taxInclusive = totalsFields.amount(u"taxInclusive"_s, u"税込合計"_s);
    invoice.totals.allowanceTotal = totalsFields.amount(u"allowanceTotal"_s, u"値引きの合計"_s);
    invoice.totals.chargeTotal = totalsFields.amount(u"chargeTotal"_s, u"追加料金の合計"_s);
    invoice.totals.prepaid = totalsFields.amount(u"prepaid"_s, u"前払額"_s);
    invoice.totals.rounding = totalsFields.amount(u"rounding"_s, u"端数調整"_s);
    invoice.totals.payable = totalsFields.amount(u"payable"_s, u"支払額"_s);
    if (totalsFields.broken())
        return std::nullopt;

    for (const QJsonValue &value : fields.array(u"lines"_s, maxLines)) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject lineObject = value.toObject();
        Fields lineFields(lineObject, invoice.unreadable);
        InvoiceLine line;
        // The id comes first because the remarks about the line's amounts and period name the line
        // by it.
        line.id = lineFields.text(u"id"_s, 64);
        line.name = lineFields.text(u"name"_s);
        line.quantity = lineFields.text(u"quantity"_s, 32);
        line.unit = lineFields.text(u"unit"_s, 8);
        line.baseQuantity = lineFields.text(u"baseQuantity"_s, 32);
        line.category = lineFields.text(u"category"_s, 8);
        line.percent = lineFields.text(u"percent"_s, 16);
        line.amount = lineFields.amount(u"amount"_s, u"明細 %1 の金額"_s.arg(line.id));
        line.price = lineFields.amount(u"price"_s, u"明細 %1 の単価"_s.arg(line.id));
        line.deliveryNotes = lineFields.texts(u"deliveryNotes"_s, 100);
        const std::optional<QList<InvoiceAllowanceCharge>> lineAllowances
            = allowancesChargesOf(lineFields.array(u"allowancesCharges"_s, 100), invoice.unreadable);
        if (!lineAllowances || lineFields.broken()
            || !periodOf(lineFields.object(u"period"_s), u"明細 %1 の期間"_s.arg(line.id), line.periodStart, line.periodEnd,
                         invoice.unreadable))
            return std::nullopt;
        line.allowancesCharges = *lineAllowances;
        invoice.lines << line;
    }
    // Catches what the steps above let through as empty: a seller given as a string, for instance,
    // reads as a party without details and is refused only here.
    if (fields.broken())
        return std::nullopt;
    // Each of the program's own words about the invoice once, and not without end.
    invoice.unreadable.removeDuplicates();
    // Cut after the duplicates are gone, so that repeated remarks do not use up the 100 places.
    if (invoice.unreadable.size() > 100)
        invoice.unreadable.resize(100);
    return invoice;
}

} // namespace e_invoice_answers

} // namespace hozonix
