/*
 * Collects a store's newest history entry and newest time stamp into one value, and turns that
 * value into JSON and back. Parts the store does not have keep their empty or zero defaults, and
 * reading JSON fills missing keys the same way.
 */
#include "history_head.h"

#include "infrastructure/database/tables/document_history_table_provider.h"
#include "infrastructure/database/tables/history_timestamps_table_provider.h"
#include "infrastructure/database/tables/table_access.h"

using namespace Qt::StringLiterals;

namespace hozonix {

HistoryHead HistoryHead::of(SQLite::Database &database)
{
    HistoryHead head;
    // Without the table there is nothing to query, so the default head is the answer.
    if (!table_access::tableExists(database, u"document_history"_s))
        return head;
    DocumentHistoryTableProvider history;
    head.storeId = history.storeId(database).value_or(QString());
    if (const std::optional<DocumentHistory> newest = history.newest(database)) {
        head.entryId = newest->id;
        head.chain = newest->chain;
    }
    if (const std::optional<HistoryTimestamp> stamp = HistoryTimestampsTableProvider().newest(database)) {
        head.stampedEntryId = stamp->entryId;
        head.token = stamp->token;
    }
    return head;
}

HistoryHead HistoryHead::fromJson(const QJsonObject &json)
{
    const QJsonObject timestamp = json.value(u"timestamp"_s).toObject();
    // The values are positional and must follow the order of the struct's members. JSON without
    // "timestamp" gives entry 0 and an empty token.
    return {json.value(u"store_id"_s).toString(), json.value(u"entry_id"_s).toInteger(),
            json.value(u"chain"_s).toString(), timestamp.value(u"entry_id"_s).toInteger(),
            QByteArray::fromBase64(timestamp.value(u"token"_s).toString().toLatin1())};
}

QJsonObject HistoryHead::toJson() const
{
    QJsonObject json {{u"store_id"_s, storeId}, {u"entry_id"_s, entryId}, {u"chain"_s, chain}};
    // The token is binary, so it travels as Base64. Without one, the stamped entry's id is left
    // out too.
    if (!token.isEmpty())
        json.insert(u"timestamp"_s, QJsonObject {{u"entry_id"_s, stampedEntryId},
                                                 {u"token"_s, QString::fromLatin1(token.toBase64())}});
    return json;
}

} // namespace hozonix
