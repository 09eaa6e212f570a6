/*
 * Turns the records a search finds into an index in two orders, by trading date and by supplier,
 * each with subtotals and a grand total. collect gathers the lines and passes them to of, which
 * has partOf sort, group and total a separate copy for each order. The search conditions are put
 * into words too, with the dates kept apart: periodOf states those, conditionsOf the rest.
 */
#include "index_book.h"

#include "application/services/file_data/file_data_service.h"

#include <QLocale>

#include <algorithm>
#include <functional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Serves for both subtotals and the grand total; count is the number of lines added up.
IndexBookRow totalRow(IndexBookRow::Kind kind, const QString &label, const QList<IndexBookLine> &lines)
{
    IndexBookRow row;
    row.kind = kind;
    row.label = label;
    row.count = lines.size();
    for (const IndexBookLine &line : lines)
        row.amount += line.amount;
    return row;
}

// The lines in order, a subtotal after each run of the same key, and the whole total.
IndexBookPart partOf(const QString &title, QList<IndexBookLine> lines,
                     const std::function<bool(const IndexBookLine &, const IndexBookLine &)> &before,
                     const std::function<QString(const IndexBookLine &)> &keyLabel)
{
    // Runs are found by comparing neighbours, so this order must bring lines with the same label
    // together; otherwise a label would get several subtotals.
    std::stable_sort(lines.begin(), lines.end(), before);
    IndexBookPart part {title, {}};
    QList<IndexBookLine> run;
    const auto closeRun = [&] {
        if (!run.isEmpty())
            part.rows.append(totalRow(IndexBookRow::Kind::subtotal, keyLabel(run.constFirst()) % u" 計"_s, run));
        run.clear();
    };
    // Dates 2024-04-03, 2024-04-20 and 2024-05-01 give two lines, "2024年4月 計", one line, "2024年5月
    // 計" and then "合計".
    for (const IndexBookLine &line : std::as_const(lines)) {
        if (!run.isEmpty() && keyLabel(run.constFirst()) != keyLabel(line))
            closeRun();
        IndexBookRow row;
        row.line = line;
        part.rows.append(row);
        run.append(line);
    }
    // The last run has no following line to end it, so it is closed here. With no lines at all
    // this adds nothing, and the part holds just its total.
    closeRun();
    part.rows.append(totalRow(IndexBookRow::Kind::total, u"合計"_s, lines));
    return part;
}

} // namespace

IndexBook IndexBook::of(const QList<IndexBookLine> &lines, const QString &period, const QDateTime &madeAt)
{
    IndexBook book;
    book.period = period;
    book.madeAt = madeAt;
    // The label includes the year, so April of two different years is not merged into one
    // subtotal.
    book.byDate = partOf(
        u"取引日順"_s, lines,
        [](const IndexBookLine &a, const IndexBookLine &b) {
            return std::tuple(a.tradingDate, a.documentId, a.recordNumber) < std::tuple(b.tradingDate, b.documentId, b.recordNumber);
        },
        [](const IndexBookLine &line) { return u"%1年%2月"_s.arg(line.tradingDate.year()).arg(line.tradingDate.month()); });
    // The supplier leads the comparison, because it is also the label the subtotals are grouped
    // by.
    book.bySupplier = partOf(
        u"取引先別・日付順"_s, lines,
        [](const IndexBookLine &a, const IndexBookLine &b) {
            return std::tuple(a.supplier, a.tradingDate, a.documentId, a.recordNumber)
                < std::tuple(b.supplier, b.tradingDate, b.documentId, b.recordNumber);
        },
        [](const IndexBookLine &line) { return line.supplier; });
    return book;
}

IndexBook IndexBook::collect(const NewSearchParameter &conditions, const DocumentTypesList &documentTypes, const QDateTime &madeAt)
{
    QList<IndexBookLine> lines;
    FileDataService().visitSearchResults(conditions, documentTypes, [](qint64) {}, [&](const NewSearchResultDomain &row) {
        const QString appended = row.documentTypeAppendName.value();
        // Values fill IndexBookLine by position. A type "請求書" with the appended name "控え" reads
        // "請求書（控え）"; without one there are no brackets.
        lines.append({row.tradingDate.value().date(), row.suppliersName.value(),
                      appended.isEmpty() ? row.documentTypeName.value() : row.documentTypeName.value() % u'（' % appended % u'）',
                      row.itemName.value(), row.money.value(), row.electricFileId.value(), row.archiveNo.value(),
                      row.remarks.value()});
    });
    IndexBook book = of(lines, periodOf(conditions), madeAt);
    book.conditions = conditionsOf(conditions);
    return book;
}

QString IndexBook::conditionsOf(const NewSearchParameter &conditions)
{
    QStringList said;
    const auto text = [&](const QString &label, const auto &value) {
        // A condition that is absent or holds an empty text is left out.
        if (value && !value->value().isEmpty())
            said << label % u'：' % value->value();
    };
    text(u"取引先"_s, conditions.suppliersName);
    text(u"商品名"_s, conditions.itemName);
    text(u"備考"_s, conditions.remarks);
    text(u"グループ"_s, conditions.groupName);
    text(u"本文"_s, conditions.contentText);
    // Either end may be open: a lower bound of 10000 alone gives "金額：10,000〜".
    if (conditions.moneyFrom || conditions.moneyTo) {
        const QLocale english(QLocale::English);
        said << u"金額："_s % (conditions.moneyFrom ? english.toString(conditions.moneyFrom->value()) : QString()) % u'〜'
                % (conditions.moneyTo ? english.toString(conditions.moneyTo->value()) : QString());
    }
    if (conditions.isTrash.value() != 0)
        said << u"ごみ箱の文書"_s;
    if (conditions.unreadableOnly)
        said << u"読み取りできない文書のみ"_s;
    if (conditions.registrationProblemsOnly)
        said << u"登録番号に問題がある文書"_s;
    return said.join(u"　"_s);
}

// An open end stays blank, so a start of 2024-04-01 alone gives "2024-04-01 〜 "; with neither end
// it says the whole period.
QString IndexBook::periodOf(const NewSearchParameter &conditions)
{
    const auto day = [](const std::optional<ArchivesTradingDate> &date) {
        return date ? date->value().date().toString(u"yyyy-MM-dd"_s) : QString();
    };
    if (!conditions.tradingDateFrom && !conditions.tradingDateTo)
        return u"全期間"_s;
    return day(conditions.tradingDateFrom) % u" 〜 "_s % day(conditions.tradingDateTo);
}

} // namespace hozonix
