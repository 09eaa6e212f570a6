#pragma once

#include <SQLiteCpp/Database.h>

#include <QJsonObject>
#include <QString>

namespace hozonix {

// Where a store's history stands: its store id, newest entry and newest time stamp. A backup's manifest carries it,
// so that the history inside the backup can be held against it.
struct HistoryHead
{
    QString storeId;
    qint64 entryId = 0;
    QString chain;
    // The newest time stamp token: the entry it stamps and the token (DER), if there is one.
    qint64 stampedEntryId = 0;
    QByteArray token;

    // Read in the caller's transaction, or on its own.
    static HistoryHead of(SQLite::Database &database);
    static HistoryHead fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const HistoryHead &) const = default;
};

} // namespace hozonix
