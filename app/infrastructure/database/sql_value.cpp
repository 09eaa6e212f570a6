#include "sql_value.h"

#include "utilities/error_text.h"

using namespace Qt::StringLiterals;

namespace hozonix::sql_value {

namespace {

[[noreturn]] void wrongKind(const SQLite::Column &column, const QString &expected)
{
    throw runtimeError(u"データベースの値を読み取れません: "_s % QString::fromUtf8(column.getName()) % u" ("_s
                       % expected % u")"_s);
}

} // namespace

QString formatTime(const QDateTime &time)
{
    return time.toString(QLatin1StringView(timeFormat));
}

QString formatDeletedAt(const std::optional<QDateTime> &deletedAt)
{
    return deletedAt ? formatTime(*deletedAt) : QString::fromLatin1(notDeleted);
}

QString formatInteger(qint64 number)
{
    return QString::number(number);
}

void bind(SQLite::Statement &statement, int index, const QString &text)
{
    statement.bind(index, text.toStdString());
}

void bindAll(SQLite::Statement &statement, const QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i)
        bind(statement, static_cast<int>(i + 1), arguments[i]);
}

QString text(const SQLite::Column &column)
{
    if (!column.isText())
        wrongKind(column, u"text"_s);
    return QString::fromStdString(column.getString());
}

std::optional<QString> optionalText(const SQLite::Column &column)
{
    if (column.isNull())
        return std::nullopt;
    return text(column);
}

qint64 integer(const SQLite::Column &column)
{
    if (!column.isInteger())
        wrongKind(column, u"integer"_s);
    return column.getInt64();
}

std::optional<qint64> optionalInteger(const SQLite::Column &column)
{
    if (column.isNull())
        return std::nullopt;
    return integer(column);
}

QDateTime time(const SQLite::Column &column)
{
    const QString value = text(column);
    const QDateTime parsed = QDateTime::fromString(value, QLatin1StringView(timeFormat));
    if (!parsed.isValid())
        wrongKind(column, u"yyyy-MM-dd HH:mm:ss"_s);
    return parsed;
}

std::optional<QDateTime> optionalTime(const SQLite::Column &column)
{
    if (column.isNull())
        return std::nullopt;
    return time(column);
}

} // namespace hozonix::sql_value
