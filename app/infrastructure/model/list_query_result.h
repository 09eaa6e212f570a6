#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace SQLite {
class Statement;
}

namespace hozonix {

// One row of the newest list or of a search: an information record with its document and group.
struct ListQueryResult
{
    qint64 electricFileId = 0;
    std::optional<qint64> groupId;
    QString groupName; // "" for a document in no group
    qint64 archiveId = 0;
    qint64 archiveNo = 0;
    QString itemName;
    QString suppliersName;
    QDateTime tradingDate;
    qint64 money = 0;
    qint64 documentTypeId = 0;
    QString documentTypeAppendName;
    QString remarks;
    QDateTime createdAt;
    QDateTime updatedAt;

    static ListQueryResult read(SQLite::Statement &row);
};

using MainViewResult = ListQueryResult;
using NewSearchResult = ListQueryResult;

// One condition of a WHERE text and its arguments.
struct ColumnQuery
{
    QString condition;
    QStringList arguments;
};

// A finished WHERE text and all its arguments, in order.
struct ResultQuery
{
    QString whereQuery;
    QStringList valueQuerys;
};

} // namespace hozonix
