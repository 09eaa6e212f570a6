#include "search_conditions.h"

#include "infrastructure/database/sql_value.h"
#include "search_snapshot.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace hozonix::search_conditions {

namespace {

using snapshot_search::Filter;

// One condition of the search, in both of the forms it is judged in. The two must give the same
// records; the search's tests compare them on random stores and conditions.
struct Condition
{
    // Its part of the WHERE text, when it is set.
    std::optional<ColumnQuery> (*sql)(const NewSearchParameter &, const search_index::Available &);
    // Narrows the copy's filter; false when the copy cannot answer it.
    bool (*snapshot)(const NewSearchParameter &, Filter &);
};

// A record without a date or an amount meets no condition on it.
void needsDate(Filter &filter)
{
    filter.firstDay = std::max(filter.firstDay, SearchSnapshot::noDate + 1);
}
void needsAmount(Filter &filter)
{
    filter.leastAmount = std::max(filter.leastAmount, SearchSnapshot::noValue + 1);
}

// A text condition on the copy: its needle, unless the copy would judge it otherwise than LIKE.
template<typename Value>
bool needle(const std::optional<Value> &text, std::string &into)
{
    if (!text)
        return true;
    const std::optional<std::string> folded = snapshot_search::needleOf(text->value());
    if (!folded)
        return false;
    into = *folded;
    return true;
}

// The user's texts become arguments, never part of the statement, and match as written: a "%" or
// "_" in them is that character, not a wildcard.
const std::array<Condition, 12> conditionTable {{
    // 取引日-From
    {[](const NewSearchParameter &c, const search_index::Available &) -> std::optional<ColumnQuery> {
         if (!c.tradingDateFrom)
             return std::nullopt;
         return ColumnQuery {u"trading_date >= ?"_s, {c.tradingDateFrom->value().toString(u"yyyy-MM-dd"_s) % u" 00:00:00"_s}};
     },
     [](const NewSearchParameter &c, Filter &filter) {
         if (!c.tradingDateFrom)
             return true;
         const std::optional<int32_t> day = snapshot_search::dayOf(c.tradingDateFrom->value());
         needsDate(filter);
         filter.firstDay = day.value_or(0);
         return day.has_value();
     }},
    // 取引日-To
    {[](const NewSearchParameter &c, const search_index::Available &) -> std::optional<ColumnQuery> {
         if (!c.tradingDateTo)
             return std::nullopt;
         return ColumnQuery {u"trading_date <= ?"_s, {c.tradingDateTo->value().toString(u"yyyy-MM-dd"_s) % u" 23:59:59"_s}};
     },
     [](const NewSearchParameter &c, Filter &filter) {
         if (!c.tradingDateTo)
             return true;
         const std::optional<int32_t> day = snapshot_search::dayOf(c.tradingDateTo->value());
         needsDate(filter);
         filter.lastDay = day.value_or(0);
         return day.has_value();
     }},
    // 金額-From
    {[](const NewSearchParameter &c, const search_index::Available &) -> std::optional<ColumnQuery> {
         if (!c.moneyFrom)
             return std::nullopt;
         return ColumnQuery {u"money >=  ?"_s, {QString::number(c.moneyFrom->value())}};
     },
     [](const NewSearchParameter &c, Filter &filter) {
         if (c.moneyFrom) {
             needsAmount(filter);
             filter.leastAmount = std::max(filter.leastAmount, c.moneyFrom->value());
         }
         return true;
     }},
    // 金額-To
    {[](const NewSearchParameter &c, const search_index::Available &) -> std::optional<ColumnQuery> {
         if (!c.moneyTo)
             return std::nullopt;
         return ColumnQuery {u"money <=  ?"_s, {QString::number(c.moneyTo->value())}};
     },
     [](const NewSearchParameter &c, Filter &filter) {
         if (c.moneyTo) {
             needsAmount(filter);
             filter.mostAmount = c.moneyTo->value();
         }
         return true;
     }},
    // 取引先名
    {[](const NewSearchParameter &c, const search_index::Available &available) -> std::optional<ColumnQuery> {
         if (!c.suppliersName)
             return std::nullopt;
         return search_index::supplierContaining(c.suppliersName->value(), available);
     },
     [](const NewSearchParameter &c, Filter &filter) { return needle(c.suppliersName, filter.supplier); }},
    // 商品名
    {[](const NewSearchParameter &c, const search_index::Available &available) -> std::optional<ColumnQuery> {
         if (!c.itemName)
             return std::nullopt;
         return search_index::textContaining(u"item_name"_s, c.itemName->value(), available);
     },
     [](const NewSearchParameter &c, Filter &filter) { return needle(c.itemName, filter.item); }},
    // グループ名
    {[](const NewSearchParameter &c, const search_index::Available &) -> std::optional<ColumnQuery> {
         if (!c.groupName)
             return std::nullopt;
         return ColumnQuery {u"groups.name"_s % QLatin1StringView(sql_value::likeContaining),
                             {sql_value::containing(c.groupName->value())}};
     },
     [](const NewSearchParameter &c, Filter &filter) {
         std::string unused;
         if (!needle(c.groupName, unused))
             return false;
         if (c.groupName)
             filter.groupName = c.groupName->value();
         return true;
     }},
    // 備考
    {[](const NewSearchParameter &c, const search_index::Available &available) -> std::optional<ColumnQuery> {
         if (!c.remarks)
             return std::nullopt;
         return search_index::textContaining(u"remarks"_s, c.remarks->value(), available);
     },
     [](const NewSearchParameter &c, Filter &filter) { return needle(c.remarks, filter.remarks); }},
    // 本文
    {[](const NewSearchParameter &c, const search_index::Available &available) -> std::optional<ColumnQuery> {
         if (!c.contentText)
             return std::nullopt;
         return search_index::documentTextContaining(c.contentText->value(), available);
     },
     [](const NewSearchParameter &c, Filter &filter) {
         std::string unused;
         if (!needle(c.contentText, unused))
             return false;
         if (c.contentText)
             filter.contentText = c.contentText->value();
         return true;
     }},
    // 読み取りできない文書のみ
    {[](const NewSearchParameter &c, const search_index::Available &available) -> std::optional<ColumnQuery> {
         if (!c.unreadableOnly)
             return std::nullopt;
         return search_index::documentTextUnreadable(available);
     },
     [](const NewSearchParameter &c, Filter &filter) {
         filter.unreadableOnly = c.unreadableOnly;
         return true;
     }},
    // 登録番号に問題がある文書: judged by the register, which only the database holds
    {[](const NewSearchParameter &c, const search_index::Available &) -> std::optional<ColumnQuery> {
         if (!c.registrationProblemsOnly)
             return std::nullopt;
         return ColumnQuery {u"registration_problem(remarks, trading_date) = 1"_s, {}};
     },
     [](const NewSearchParameter &c, Filter &) { return !c.registrationProblemsOnly; }},
    // ごみ箱
    {[](const NewSearchParameter &c, const search_index::Available &) -> std::optional<ColumnQuery> {
         return ColumnQuery {u"is_trash = ?"_s, {QString::number(c.isTrash.value())}};
     },
     [](const NewSearchParameter &c, Filter &filter) {
         filter.trash = c.isTrash.value();
         return true;
     }},
}};

} // namespace

ResultQuery where(const NewSearchParameter &conditions, const search_index::Available &available)
{
    ResultQuery result;
    for (const Condition &condition : conditionTable) {
        const std::optional<ColumnQuery> part = condition.sql(conditions, available);
        if (!part)
            continue;
        result.whereQuery += (result.whereQuery.isEmpty() ? u"WHERE "_s : u" and "_s) % part->condition;
        result.valueQuerys += part->arguments;
    }
    return result;
}

std::optional<snapshot_search::Filter> snapshotFilter(const NewSearchParameter &conditions)
{
    Filter filter;
    for (const Condition &condition : conditionTable) {
        if (!condition.snapshot(conditions, filter))
            return std::nullopt;
    }
    return filter;
}

} // namespace hozonix::search_conditions
