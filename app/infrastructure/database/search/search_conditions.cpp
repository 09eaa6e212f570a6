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

// The needle of a text condition on the copy, unless the copy would judge it otherwise than LIKE.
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

enum class Side { from, to };

// 取引日-From and -To: the whole day of the bound.
template<std::optional<ArchivesTradingDate> NewSearchParameter::*Bound, Side side>
constexpr Condition dateBound()
{
    return {[](const NewSearchParameter &c, const search_index::Available &) -> std::optional<ColumnQuery> {
                if (!(c.*Bound))
                    return std::nullopt;
                const QString day = (c.*Bound)->value().toString(u"yyyy-MM-dd"_s);
                if constexpr (side == Side::from)
                    return ColumnQuery {u"trading_date >= ?"_s, {day % u" 00:00:00"_s}};
                else
                    return ColumnQuery {u"trading_date <= ?"_s, {day % u" 23:59:59"_s}};
            },
            [](const NewSearchParameter &c, Filter &filter) {
                if (!(c.*Bound))
                    return true;
                const std::optional<int32_t> day = snapshot_search::dayOf((c.*Bound)->value());
                needsDate(filter);
                (side == Side::from ? filter.firstDay : filter.lastDay) = day.value_or(0);
                return day.has_value();
            }};
}

// 金額-From and -To.
template<std::optional<ArchivesMoney> NewSearchParameter::*Bound, Side side>
constexpr Condition amountBound()
{
    return {[](const NewSearchParameter &c, const search_index::Available &) -> std::optional<ColumnQuery> {
                if (!(c.*Bound))
                    return std::nullopt;
                return ColumnQuery {side == Side::from ? u"money >=  ?"_s : u"money <=  ?"_s,
                                    {QString::number((c.*Bound)->value())}};
            },
            [](const NewSearchParameter &c, Filter &filter) {
                if (!(c.*Bound))
                    return true;
                needsAmount(filter);
                if constexpr (side == Side::from)
                    filter.leastAmount = std::max(filter.leastAmount, (c.*Bound)->value());
                else
                    filter.mostAmount = (c.*Bound)->value();
                return true;
            }};
}

using TextQuery = ColumnQuery (*)(const QString &text, const search_index::Available &available);

// A text of the records, which the copy holds: its needle is matched there.
template<auto Text, TextQuery query, std::string Filter::*Needle>
constexpr Condition recordText()
{
    return {[](const NewSearchParameter &c, const search_index::Available &available) -> std::optional<ColumnQuery> {
                if (!(c.*Text))
                    return std::nullopt;
                return query((c.*Text)->value(), available);
            },
            [](const NewSearchParameter &c, Filter &filter) { return needle(c.*Text, filter.*Needle); }};
}

// A text the copy does not hold (a group's name, a document's text): looked up in its table when
// the search runs.
template<auto Text, TextQuery query, std::optional<QString> Filter::*LookedUp>
constexpr Condition lookedUpText()
{
    return {[](const NewSearchParameter &c, const search_index::Available &available) -> std::optional<ColumnQuery> {
                if (!(c.*Text))
                    return std::nullopt;
                return query((c.*Text)->value(), available);
            },
            [](const NewSearchParameter &c, Filter &filter) {
                std::string unused;
                if (!needle(c.*Text, unused))
                    return false;
                if (c.*Text)
                    filter.*LookedUp = (c.*Text)->value();
                return true;
            }};
}

ColumnQuery itemNameContaining(const QString &text, const search_index::Available &available)
{
    return search_index::textContaining(u"item_name"_s, text, available);
}
ColumnQuery remarksContaining(const QString &text, const search_index::Available &available)
{
    return search_index::textContaining(u"remarks"_s, text, available);
}
ColumnQuery groupNameContaining(const QString &text, const search_index::Available &)
{
    return {u"groups.name"_s % QLatin1StringView(sql_value::likeContaining), {sql_value::containing(text)}};
}

// The user's texts become arguments, never part of the statement, and match as written: a "%" or
// "_" in them is that character, not a wildcard. The order is the WHERE text's.
const std::array<Condition, 12> conditionTable {{
    dateBound<&NewSearchParameter::tradingDateFrom, Side::from>(),
    dateBound<&NewSearchParameter::tradingDateTo, Side::to>(),
    amountBound<&NewSearchParameter::moneyFrom, Side::from>(),
    amountBound<&NewSearchParameter::moneyTo, Side::to>(),
    recordText<&NewSearchParameter::suppliersName, &search_index::supplierContaining, &Filter::supplier>(),
    recordText<&NewSearchParameter::itemName, &itemNameContaining, &Filter::item>(),
    lookedUpText<&NewSearchParameter::groupName, &groupNameContaining, &Filter::groupName>(),
    recordText<&NewSearchParameter::remarks, &remarksContaining, &Filter::remarks>(),
    lookedUpText<&NewSearchParameter::contentText, &search_index::documentTextContaining, &Filter::contentText>(),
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
