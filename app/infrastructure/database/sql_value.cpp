#include "sql_value.h"

#include "utilities/error_text.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace hozonix::sql_value {

QString formatTime(const QDateTime &time)
{
    return time.toString(QLatin1StringView(timeFormat));
}

QString formatDeletedAt(const std::optional<QDateTime> &deletedAt)
{
    return deletedAt ? formatTime(*deletedAt) : QString::fromLatin1(notDeleted);
}

void bind(SQLite::Statement &statement, int index, const QString &text)
{
    statement.bind(index, text.toStdString());
}

void bind(SQLite::Statement &statement, int index, qint64 number)
{
    statement.bind(index, std::to_string(number));
}

QString text(const SQLite::Column &column)
{
    return QString::fromStdString(column.getString());
}

qint64 integer(const SQLite::Column &column)
{
    if (!column.isInteger())
        throw runtimeError(u"整数でない値があります: "_s % QString::fromUtf8(column.getName()));
    return column.getInt64();
}

QDateTime time(const SQLite::Column &column)
{
    const QString value = text(column);
    const QDateTime parsed = QDateTime::fromString(value, QLatin1StringView(timeFormat));
    if (!parsed.isValid())
        throw runtimeError(u"日時を読み取れません: "_s % value);
    return parsed;
}

std::optional<QDateTime> deletedAt(const SQLite::Column &column)
{
    if (text(column) == QLatin1StringView(notDeleted))
        return std::nullopt;
    return time(column);
}

} // namespace hozonix::sql_value
