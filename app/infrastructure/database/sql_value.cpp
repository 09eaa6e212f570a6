/*
 * Carries values between Qt types and SQLite, where times are kept as text of a fixed form.
 * Reading is strict: a column of another kind than expected throws an error that names the column,
 * instead of being converted. The readers for optional values deal with NULL and leave the rest to
 * the strict ones.
 */
#include "sql_value.h"

#include "utilities/error_text.h"

#include <algorithm>
#include <array>
#include <string_view>

using namespace Qt::StringLiterals;

namespace hozonix::sql_value {

namespace {

[[noreturn]] void wrongKind(const SQLite::Column &column, const QString &expected)
{
    throw runtimeError(u"データベースの値を読み取れません："_s % QString::fromUtf8(column.getName()) % u"（"_s
                       % expected % u"）"_s);
}

// Reads "yyyy-MM-dd HH:mm:ss" exactly: every time column of every row goes through here, so it
// does without Qt's general format parser. A row's times are often the same text (created and
// updated together), and making a local time is the dear part, so the last one is remembered.
std::optional<QDateTime> parseTime(std::string_view text)
{
    static constexpr std::string_view pattern = "dddd-dd-dd dd:dd:dd";
    if (text.size() != pattern.size())
        return std::nullopt;
    // One memory for each thread, so no lock is needed. Only a text that was read successfully
    // gets in, and the first call finds an invalid time, so the zeros in lastText are never
    // compared.
    thread_local std::array<char, pattern.size()> lastText {};
    thread_local QDateTime lastTime;
    if (lastTime.isValid() && std::equal(text.begin(), text.end(), lastText.begin()))
        return lastTime;
    // `number` subtracts '0' without looking, so every digit is checked first. 2024-02-30 10:00:00
    // passes here and is refused as a date below.
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i])
            return std::nullopt;
    }
    const auto number = [&](size_t from, size_t length) {
        int value = 0;
        for (size_t i = from; i < from + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime clock(number(11, 2), number(14, 2), number(17, 2));
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    // A valid date and a valid clock time need not make a valid local time, hence one more check.
    const QDateTime parsed(date, clock);
    if (!parsed.isValid())
        return std::nullopt;
    std::copy(text.begin(), text.end(), lastText.begin());
    lastTime = parsed;
    return parsed;
}

} // namespace

QString containing(const QString &text)
{
    QString escaped = text;
    // The backslash goes first, or the ones put before % and _ would be doubled. 50%_a becomes
    // %50\%\_a%, which needs a LIKE that names the backslash as its escape character.
    escaped.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
    return u'%' % escaped % u'%';
}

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

// SQLite counts placeholders from 1, so argument 0 goes to placeholder 1. Numbers are bound as
// text too; the affinity of the column they are compared with turns them into numbers.
void bindAll(SQLite::Statement &statement, const QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i)
        bind(statement, static_cast<int>(i + 1), arguments[i]);
}

QString text(const SQLite::Column &column)
{
    // Without this check getText would turn the integer 12 into "12". NULL is refused as well.
    if (!column.isText())
        wrongKind(column, u"text"_s);
    // getText first: it makes SQLite hold the value as text, so getBytes counts its UTF-8 bytes.
    const char *utf8 = column.getText();
    return QString::fromUtf8(utf8, column.getBytes());
}

// An empty text is a value and stays one; only NULL gives nothing.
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
    if (!column.isText())
        wrongKind(column, u"yyyy-MM-dd HH:mm:ss"_s);
    const char *utf8 = column.getText();
    const std::optional<QDateTime> parsed = parseTime(std::string_view(utf8, size_t(column.getBytes())));
    if (!parsed)
        wrongKind(column, u"yyyy-MM-dd HH:mm:ss"_s);
    return *parsed;
}

std::optional<QDateTime> optionalTime(const SQLite::Column &column)
{
    if (column.isNull())
        return std::nullopt;
    return time(column);
}

} // namespace hozonix::sql_value
