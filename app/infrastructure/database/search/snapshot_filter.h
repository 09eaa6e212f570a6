#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

class QDateTime;

namespace hozonix::snapshot_search {

// What a search asks of the copy of the searched columns, as its conditions set it. A record
// meets it when its date and amount lie within the bounds, its texts hold the needles (an empty
// needle holds anywhere) and its document meets the conditions on documents.
struct Filter
{
    int32_t firstDay = std::numeric_limits<int32_t>::min();
    int32_t lastDay = std::numeric_limits<int32_t>::max();
    qint64 leastAmount = std::numeric_limits<qint64>::min();
    qint64 mostAmount = std::numeric_limits<qint64>::max();
    std::string supplier;
    std::string item;
    std::string remarks;
    qint64 trash = 0;
    // Looked up in their tables when the search runs.
    std::optional<QString> groupName;
    std::optional<QString> contentText;
    bool unreadableOnly = false;
};

// A searched text as the copy's texts are kept (UTF-8, ASCII letters folded); nothing for a text
// that LIKE would treat otherwise than "contains" (empty, or with a NUL).
std::optional<std::string> needleOf(const QString &text);

// yyyymmdd of a bound, when its text is in the stored form ("yyyy" has four digits).
std::optional<int32_t> dayOf(const QDateTime &time);

} // namespace hozonix::snapshot_search
