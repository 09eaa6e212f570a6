/*
 * Answers a search for information records, from the connection's in-memory copy of the searched
 * columns where that gives an answer and otherwise by SQL statements. search() returns the count
 * and the first rows together and selectCount() the count alone; both try fromSnapshot() first.
 * The copy yields a count and record ids, so the rows themselves are read from the database by
 * _select() in either case. visitSearch() goes by the statement alone and sets no limit.
 */
#include "new_search_query_provider.h"

#include "infrastructure/database/tables/table_access.h"
#include "infrastructure/database/search/search_conditions.h"
#include "infrastructure/database/search/snapshot_search.h"
#include "infrastructure/registry/registration_problem_function.h"
#include "list_query_texts.h"

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>


using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The search answered from the connection's copy of the searched columns, where it can be.
std::optional<SearchMatches> fromSnapshot(SQLite::Database &connection, const NewSearchParameter &conditions,
                                          qsizetype firstCount)
{
    // A search for registration problems gets no filter and leaves below, so the WHERE text built
    // here never calls registration_problem, the function that _where() installs.
    const std::optional<snapshot_search::Filter> filter = search_conditions::snapshotFilter(conditions);
    if (!filter)
        return std::nullopt;
    const ResultQuery plain = search_conditions::where(conditions, search_index::plain(connection));
    return snapshot_search::run(connection, *filter, plain, firstCount);
}

} // namespace

ResultQuery NewSearchQueryProvider::_where(SQLite::Database &connection, const NewSearchParameter &conditions)
{
    // SQLite looks up functions while preparing a statement, so registration_problem must be on
    // the connection before a statement with this WHERE text is prepared.
    if (conditions.registrationProblemsOnly)
        installRegistrationProblemFunction(connection);
    const ResultQuery where = search_conditions::where(conditions, search_index::available(connection));
    qCDebug(lcDb).noquote() << u"NewSearchQueryProvider._makeWhere whereQuery -> "_s % where.whereQuery
                                   % u" valueQuerys -> "_s % where.valueQuerys.join(u", "_s);
    return where;
}

NewSearchQueryProvider::Outcome NewSearchQueryProvider::search(SQLite::Database &connection,
                                                                const NewSearchParameter &conditions)
{
    return table_access::logged("NewSearchQueryProvider", "search", [&] {
        {
            // The guard has a block of its own, so it is gone before the second attempt. A failure
            // that cut() does not claim is passed on, and so is one in the second attempt: a
            // search is repeated once at most.
            const snapshot_search::CutShortByTheCopy cutShort(connection);
            try {
                return _searchOnce(connection, conditions);
            } catch (const std::exception &failure) {
                if (!cutShort.cut(failure))
                    throw;
            }
        }
        qCDebug(lcDb) << "NewSearchQueryProvider.search: asked again of the copy that came in";
        return _searchOnce(connection, conditions);
    });
}

NewSearchQueryProvider::Outcome NewSearchQueryProvider::_searchOnce(SQLite::Database &connection,
                                                                    const NewSearchParameter &conditions)
{
    // One read, so that the count and the rows agree even while another connection writes.
    std::optional<SQLite::Transaction> reading;
    // SQLite does not nest BEGIN, so a transaction the caller already holds is used as it is. One
    // begun here is rolled back by its destructor when a step throws, which leaves the connection
    // ready for the second attempt in search().
    if (connection.getHandle() && sqlite3_get_autocommit(connection.getHandle()))
        reading.emplace(connection, SQLite::TransactionBehavior::DEFERRED);
    Outcome outcome;
    if (const std::optional<SearchMatches> matches = fromSnapshot(connection, conditions, limit)) {
        outcome.count = matches->count;
        outcome.rows = _rowsOf(connection, matches->firstArchiveIds);
    } else {
        const ResultQuery where = _where(connection, conditions);
        // _count() adds no LIMIT and _select() does: with 250 matches the count is 250 and the
        // rows are 100.
        outcome.count = _count(connection, where);
        outcome.rows = _select(connection, where);
    }
    if (reading)
        reading->commit();
    return outcome;
}

void NewSearchQueryProvider::prepare(SQLite::Database &connection)
{
    snapshot_search::prepare(connection);
}

QList<NewSearchResult> NewSearchQueryProvider::selectSearch(SQLite::Database &connection,
                                                            const NewSearchParameter &conditions)
{
    return search(connection, conditions).rows;
}

qint64 NewSearchQueryProvider::selectCount(SQLite::Database &connection, const NewSearchParameter &conditions)
{
    return table_access::logged("NewSearchQueryProvider", "selectCount", [&] {
        // Only the number is wanted, so the copy is asked for no record ids.
        if (const std::optional<SearchMatches> matches = fromSnapshot(connection, conditions, 0))
            return matches->count;
        return _count(connection, _where(connection, conditions));
    });
}

QList<NewSearchResult> NewSearchQueryProvider::_select(SQLite::Database &connection, const ResultQuery &where)
{
    const QString query = list_query::baseSelect % u' ' % where.whereQuery % u' ' % list_query::orderBy % u" LIMIT "_s
        % QString::number(limit);
    qCDebug(lcDb).noquote() << u"NewSearchQueryProvider.selectSearch query -> ["_s % query % u"] value -> "_s
            % where.valueQuerys.join(u", "_s);
    try {
        return table_access::selectAll(connection, query, where.valueQuerys, ListQueryResult::read);
    } catch (const std::exception &error) {
        // Rethrown after logging, because search() has to see the failure to decide on a second
        // attempt.
        qCDebug(lcDb).noquote() << u"NewSearchResult.toList error "_s % QString::fromUtf8(error.what());
        throw;
    }
}

// The rows of the records found, in the list's order.
QList<NewSearchResult> NewSearchQueryProvider::_rowsOf(SQLite::Database &connection, const QList<qint64> &archiveIds)
{
    // No match needs no statement.
    if (archiveIds.isEmpty())
        return {};
    QStringList ids;
    for (const qint64 id : archiveIds)
        ids.append(QString::number(id));
    // The ids 7 and 3 give "WHERE archives.id IN (7,3)". An IN list sets no order; that comes from
    // the orderBy which _select() appends.
    return _select(connection, {u"WHERE archives.id IN ("_s % ids.join(u',') % u')', {}});
}

qint64 NewSearchQueryProvider::_count(SQLite::Database &connection, const ResultQuery &where)
{
    const QString sql = list_query::countSelect % u' ' % where.whereQuery;
    CachedStatement query(connection, sql);
    sql_value::bindAll(*query, where.valueQuerys);
    // A missing row or a value that is not an integer counts as zero.
    if (!query->executeStep() || !query->getColumn(0).isInteger())
        return qint64(0);
    return qint64(query->getColumn(0).getInt64());
}

void NewSearchQueryProvider::visitSearch(SQLite::Database &connection, const NewSearchParameter &conditions,
                                         const std::function<void(const NewSearchResult &)> &visit)
{
    table_access::logged("NewSearchQueryProvider", "visitSearch", [&] {
        const ResultQuery where = _where(connection, conditions);
        // This statement stays open for the whole walk, and visit runs between two of its steps.
        // An exception from visit ends the walk and finalizes the statement on the way out.
        SQLite::Statement query(connection,
                                QString(list_query::baseSelect % u' ' % where.whereQuery % u' ' % list_query::orderBy).toStdString());
        sql_value::bindAll(query, where.valueQuerys);
        while (query.executeStep())
            visit(ListQueryResult::read(query));
    });
}

} // namespace hozonix
