/*
 * Gives list rows access to their fields by column key, logs rows and search conditions, and
 * checks the ranges of a search. The key lookup goes through one table shared by all rows, so a
 * new column needs its entry there as well as its field in the struct. The range check only
 * reports the error text and leaves the conditions as they are.
 */
#include "search_records.h"

#include "debug_dump.h"

#include <QHash>

#include <functional>

using namespace Qt::StringLiterals;

namespace hozonix {

QVariant MainViewResultDomain::value(const QString &key) const
{
    // Built on the first call and kept for the life of the program. The functions take the row as
    // an argument instead of capturing it, since a captured row would stay the first one asked
    // for.
    static const QHash<QString, std::function<QVariant(const MainViewResultDomain &)>> fields {
        {u"electricFileId"_s, [](const auto &row) { return QVariant(row.electricFileId.value()); }},
        {u"groupName"_s, [](const auto &row) { return QVariant(row.groupName.value()); }},
        {u"archiveId"_s, [](const auto &row) { return QVariant(row.archiveId.value()); }},
        {u"archiveNo"_s, [](const auto &row) { return QVariant(row.archiveNo.value()); }},
        {u"itemName"_s, [](const auto &row) { return QVariant(row.itemName.value()); }},
        {u"suppliersName"_s, [](const auto &row) { return QVariant(row.suppliersName.value()); }},
        {u"tradingDate"_s, [](const auto &row) { return QVariant(row.tradingDate.getString()); }},
        {u"money"_s, [](const auto &row) { return QVariant(row.money.value()); }},
        {u"documentTypeId"_s, [](const auto &row) { return QVariant(row.documentTypeId.value()); }},
        {u"documentTypeName"_s, [](const auto &row) { return QVariant(row.documentTypeName.value()); }},
        {u"documentTypeAppendName"_s, [](const auto &row) { return QVariant(row.documentTypeAppendName.value()); }},
        {u"remarks"_s, [](const auto &row) { return QVariant(row.remarks.value()); }},
    };
    // Keys match exactly, case included; an unknown one ends in an invalid QVariant rather than an
    // error.
    const auto field = fields.find(key);
    return field == fields.cend() ? QVariant() : (*field)(*this);
}

void MainViewResultDomain::debug() const
{
    DebugDump(u"MainViewResultDomain"_s)
        .line(u"electricFileId"_s, electricFileId.getString())
        .line(u"groupName"_s, groupName.value())
        .line(u"archiveId"_s, archiveId.getString())
        .line(u"archiveNo"_s, archiveNo.getString())
        .line(u"itemName"_s, itemName.value())
        .line(u"suppliersName"_s, suppliersName.value())
        .line(u"tradingDate"_s, tradingDate.getString())
        .line(u"money"_s, money.getString())
        .line(u"documentTypeId"_s, documentTypeId.getString())
        .line(u"documentTypeName"_s, documentTypeName.value())
        .line(u"documentTypeAppendName"_s, documentTypeAppendName.value())
        .line(u"remarks"_s, remarks.value());
}

void NewSearchParameter::debug() const
{
    // The trash flag is wrapped in an optional only because field() takes optionals; the two plain
    // bools go through line() as text.
    DebugDump(u"NewSearchParameter"_s)
        .field(u"suppliersName"_s, suppliersName)
        .field(u"tradingDateFrom"_s, tradingDateFrom)
        .field(u"tradingDateTo"_s, tradingDateTo)
        .field(u"moneyFrom"_s, moneyFrom)
        .field(u"moneyTo"_s, moneyTo)
        .field(u"itemName"_s, itemName)
        .field(u"remarks"_s, remarks)
        .field(u"groupName"_s, groupName)
        .field(u"isTrash"_s, std::optional(isTrash))
        .field(u"contentText"_s, contentText)
        .line(u"unreadableOnly"_s, unreadableOnly ? u"true"_s : u"false"_s)
        .line(u"registrationProblemsOnly"_s, registrationProblemsOnly ? u"true"_s : u"false"_s);
}

std::optional<QString> searchRangeError(const NewSearchParameter &conditions)
{
    // Both ends must be present, so a range open on one side passes. Equal ends pass too: 1000 to
    // 1000 is in order, 1000 to 500 is an error. Returning here is what puts the amount's error
    // before the date's.
    if (conditions.moneyFrom && conditions.moneyTo && conditions.moneyTo->value() < conditions.moneyFrom->value())
        return QStringLiteral("金額From/Toの入力に誤りがあります。");
    if (conditions.tradingDateFrom && conditions.tradingDateTo
        && conditions.tradingDateTo->value() < conditions.tradingDateFrom->value())
        return QStringLiteral("取引日From/Toの入力に誤りがあります。");
    return std::nullopt;
}

} // namespace hozonix
