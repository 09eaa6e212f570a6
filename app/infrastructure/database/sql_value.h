#pragma once

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace hozonix::sql_value {

// How values cross into SQLite and back. Every value is written as text: integers as decimal
// text (the integer columns store them as numbers), times as local "yyyy-MM-dd HH:mm:ss", and
// "9999-12-31 23:59:59" as the deletion time of a row that is not deleted. Reading is strict: a
// value of the wrong kind is an error, never a silent default.
inline constexpr auto timeFormat = "yyyy-MM-dd HH:mm:ss";
inline constexpr auto notDeleted = "9999-12-31 23:59:59";

// Column name -> value text, in column order.
using ColumnValues = QList<std::pair<QString, QString>>;

// The argument of "LIKE ? ESCAPE '\'" that finds the text anywhere in a value: the user's "%", "_"
// and "\" stand for themselves, never for SQL wildcards.
QString containing(const QString &text);
inline constexpr auto likeContaining = " LIKE ? ESCAPE '\\'";

QString formatTime(const QDateTime &time);
QString formatDeletedAt(const std::optional<QDateTime> &deletedAt);
QString formatInteger(qint64 number);

void bind(SQLite::Statement &statement, int index, const QString &text);
void bindAll(SQLite::Statement &statement, const QStringList &arguments);

QString text(const SQLite::Column &column);
std::optional<QString> optionalText(const SQLite::Column &column);
qint64 integer(const SQLite::Column &column);
std::optional<qint64> optionalInteger(const SQLite::Column &column);
QDateTime time(const SQLite::Column &column);
std::optional<QDateTime> optionalTime(const SQLite::Column &column);

} // namespace hozonix::sql_value
