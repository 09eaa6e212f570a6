#pragma once

#include "domain/entities/search_records.h"
#include "infrastructure/database/search_index.h"
#include "infrastructure/model/list_query_result.h"

#include <SQLiteCpp/Database.h>

#include <QList>

#include <functional>

namespace hozonix {

// The information records that match the search conditions: at most 100, and their count. Answered
// from the connection's copy of the searched columns where it can be (SearchSnapshot), otherwise
// by the statements through the indexes.
class NewSearchQueryProvider
{
public:
    static constexpr int limit = 100;

    struct Outcome
    {
        qint64 count = 0;
        QList<NewSearchResult> rows; // the first `limit`
    };
    // The count and the rows, read together.
    Outcome search(SQLite::Database &connection, const NewSearchParameter &conditions);
    // Brings the connection's copy of the searched columns up to date, so that the next search
    // need not read it.
    void prepare(SQLite::Database &connection);

    QList<NewSearchResult> selectSearch(SQLite::Database &connection, const NewSearchParameter &conditions);
    qint64 selectCount(SQLite::Database &connection, const NewSearchParameter &conditions);
    // Every matching record in the list's order, read one at a time (no limit).
    void visitSearch(SQLite::Database &connection, const NewSearchParameter &conditions,
                     const std::function<void(const NewSearchResult &)> &visit);
private:
    static Outcome _searchOnce(SQLite::Database &connection, const NewSearchParameter &conditions);
    // The conditions for this connection, with the functions they call installed on it.
    static ResultQuery _where(SQLite::Database &connection, const NewSearchParameter &conditions);
    static QList<NewSearchResult> _select(SQLite::Database &connection, const ResultQuery &where);
    static QList<NewSearchResult> _rowsOf(SQLite::Database &connection, const QList<qint64> &archiveIds);
    static qint64 _count(SQLite::Database &connection, const ResultQuery &where);
};

} // namespace hozonix
