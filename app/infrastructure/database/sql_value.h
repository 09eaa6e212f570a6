#pragma once

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <QDateTime>
#include <QString>

#include <optional>

namespace hozonix::sql_value {

// How values cross into SQLite and back: texts as UTF-8, integers as decimal text, times as
// local time "yyyy-MM-dd HH:mm:ss", and "9999-12-31 23:59:59" for a row that is not deleted.
inline constexpr auto timeFormat = "yyyy-MM-dd HH:mm:ss";
inline constexpr auto notDeleted = "9999-12-31 23:59:59";

QString formatTime(const QDateTime &time);
QString formatDeletedAt(const std::optional<QDateTime> &deletedAt);

void bind(SQLite::Statement &statement, int index, const QString &text);
void bind(SQLite::Statement &statement, int index, qint64 number);

QString text(const SQLite::Column &column);
qint64 integer(const SQLite::Column &column);
QDateTime time(const SQLite::Column &column);
std::optional<QDateTime> deletedAt(const SQLite::Column &column);

} // namespace hozonix::sql_value
