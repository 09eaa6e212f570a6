#include "history_head.h"

#include "infrastructure/database/tables/document_history_table_provider.h"
#include "infrastructure/database/tables/table_access.h"

using namespace Qt::StringLiterals;

namespace hozonix {

HistoryHead HistoryHead::of(SQLite::Database &database)
{
    HistoryHead head;
    if (!table_access::tableExists(database, u"document_history"_s))
        return head;
    DocumentHistoryTableProvider history;
    head.storeId = history.storeId(database).value_or(QString());
    if (const std::optional<DocumentHistory> newest = history.newest(database)) {
        head.entryId = newest->id;
        head.chain = newest->chain;
    }
    return head;
}

HistoryHead HistoryHead::fromJson(const QJsonObject &json)
{
    return {json.value(u"store_id"_s).toString(), json.value(u"entry_id"_s).toInteger(),
            json.value(u"chain"_s).toString()};
}

QJsonObject HistoryHead::toJson() const
{
    return {{u"store_id"_s, storeId}, {u"entry_id"_s, entryId}, {u"chain"_s, chain}};
}

} // namespace hozonix
