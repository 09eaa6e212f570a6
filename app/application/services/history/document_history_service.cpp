#include "document_history_service.h"

#include "utilities/logged_call.h"
#include "utilities/logging.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace hozonix {

QString HistoryCheck::report() const
{
    const QString count = QLocale(QLocale::Japanese).toString(entries);
    if (brokenAt)
        return u"訂正・削除履歴の記録 %1（文書ID %2、%3）で記録の連なりが切れています。この記録か、その前の記録が"
               "後から変更・削除されています。"_s.arg(brokenAt->id)
            .arg(brokenAt->electricFileId)
            .arg(brokenAt->recordedAt.left(19));
    if (lastEntriesMissing)
        return u"訂正・削除履歴の最後の記録が後から削除されています（残っている記録 %1件）。"_s.arg(count);
    return u"訂正・削除履歴の記録 %1件はすべて記録されたときのままです。"_s.arg(count);
}

QList<DocumentHistory> DocumentHistoryService::entriesOf(qint64 electricFileId)
{
    return loggedCall(lcService(), "DocumentHistoryService", "entriesOf", [&] {
        return m_hozonixDatabase.history.selectByElectricFileId(m_hozonixDatabase.database()->database(),
                                                                electricFileId);
    });
}

// Every entry's chain value must follow from the one before it and its own content; an entry
// changed, removed or moved breaks the chain there. Removing the newest entries leaves the
// chain whole, but not the count of ids SQLite has given out.
HistoryCheck DocumentHistoryService::check()
{
    return loggedCall(lcService(), "DocumentHistoryService", "check", [&] {
        SQLite::Database &database = m_hozonixDatabase.database()->database();
        HistoryCheck result;
        QString previous;
        qint64 lastId = 0;
        m_hozonixDatabase.history.visitAll(database, [&](const DocumentHistory &entry) {
            if (entry.chain
                != DocumentHistory::chainAfter(previous, entry.electricFileId, entry.recordedAt, entry.kind,
                                               entry.changes)) {
                result.brokenAt = entry;
                return false;
            }
            ++result.entries;
            previous = entry.chain;
            lastId = entry.id;
            return true;
        });
        if (!result.brokenAt)
            result.lastEntriesMissing = m_hozonixDatabase.history.lastIssuedId(database) > lastId;
        return result;
    });
}

} // namespace hozonix
