/*
 * Turns search conditions into a WHERE clause with separate arguments and answers them with a
 * count, with rows, or by visiting the matching records. search() and selectCount() first ask the
 * in-memory copy through snapshot_search::run() and fall back to SQL statements when it gives no
 * answer. search() reads count and rows within one transaction, while visitSearch() goes straight
 * to SQL and has no limit. The SQL path goes through _where(), which installs the function that
 * one of the conditions calls before the clause is used.
 */
#include "new_search_query_provider.h"

#include "infrastructure/database/tables/table_access.h"
#include "infrastructure/database/search/snapshot_search.h"
#include "infrastructure/registry/registration_problem_function.h"
#include "list_query_texts.h"

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>


using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The column name goes into the SQL as it stands, so it must be a fixed name from the code; the
// text travels as an argument.
ColumnQuery containing(const QString &column, const QString &text)
{
    return {column % QLatin1StringView(sql_value::likeContaining), {sql_value::containing(text)}};
}

} // namespace

// The user's texts become arguments, never part of the statement, and match as written: a "%" or
// "_" in them is that character, not a wildcard.
ResultQuery NewSearchQueryProvider::_makeWhere(const NewSearchRequestOrder &order,
                                               const search_index::Available &available)
{
    QList<ColumnQuery> conditions;
    // Dates are compared as text, which works because year, month and day have fixed widths. A
    // search from 2024-04-01 to 2024-04-01 gets the bounds 2024-04-01 00:00:00 and 2024-04-01
    // 23:59:59, so the whole day is inside.
    if (order.tradingDateFrom)
        conditions.append({u"trading_date >= ?"_s, {order.tradingDateFrom->toString(u"yyyy-MM-dd"_s) % u" 00:00:00"_s}});
    if (order.tradingDateTo)
        conditions.append({u"trading_date <= ?"_s, {order.tradingDateTo->toString(u"yyyy-MM-dd"_s) % u" 23:59:59"_s}});
    if (order.moneyFrom)
        conditions.append({u"money >=  ?"_s, {QString::number(*order.moneyFrom)}});
    if (order.moneyTo)
        conditions.append({u"money <=  ?"_s, {QString::number(*order.moneyTo)}});
    if (order.suppliersName)
        conditions.append(search_index::supplierContaining(*order.suppliersName, available));
    if (order.itemName)
        conditions.append(search_index::textContaining(u"item_name"_s, *order.itemName, available));
    if (order.groupName)
        conditions.append(containing(u"groups.name"_s, *order.groupName));
    if (order.remarks)
        conditions.append(search_index::textContaining(u"remarks"_s, *order.remarks, available));
    if (order.contentText)
        conditions.append(search_index::documentTextContaining(*order.contentText, available));
    if (order.unreadableOnly)
        conditions.append(search_index::documentTextUnreadable(available));
    if (order.registrationProblemsOnly)
        conditions.append({u"registration_problem(remarks, trading_date) = 1"_s, {}});
    // Added on every call, so the clause is never empty and the statements can append it without a
    // check.
    conditions.append({u"is_trash = ?"_s, {QString::number(order.isTrash)}});

    ResultQuery result;
    for (const ColumnQuery &condition : conditions) {
        // Conditions and arguments grow in the same order, which is what ties each ? to its value.
        // A condition may bring no argument at all, as the one for registration problems does.
        result.whereQuery += (result.whereQuery.isEmpty() ? u"WHERE "_s : u" and "_s) % condition.condition;
        result.valueQuerys += condition.arguments;
    }
    qCDebug(lcDb).noquote() << u"NewSearchQueryProvider._makeWhere whereQuery -> "_s % result.whereQuery
                                   % u" valueQuerys -> "_s % result.valueQuerys.join(u", "_s);
    return result;
}

ResultQuery NewSearchQueryProvider::_where(SQLite::Database &connection, const NewSearchRequestOrder &order)
{
    // SQLite looks functions up when it prepares a statement, so registration_problem has to be on
    // the connection before a clause naming it is prepared.
    if (order.registrationProblemsOnly)
        installRegistrationProblemFunction(connection);
    return _makeWhere(order, search_index::available(connection));
}

NewSearchQueryProvider::Outcome NewSearchQueryProvider::search(SQLite::Database &connection,
                                                                const NewSearchRequestOrder &order)
{
    return table_access::logged("NewSearchQueryProvider", "search", [&] {
        // One read, so that the count and the rows agree even while another connection writes.
        std::optional<SQLite::Transaction> reading;
        // Autocommit is on when no transaction is open. SQLite cannot begin a transaction inside
        // another, so within a caller's transaction the reads simply belong to that one.
        if (connection.getHandle() && sqlite3_get_autocommit(connection.getHandle()))
            reading.emplace(connection, SQLite::TransactionBehavior::DEFERRED);
        Outcome outcome;
        const ResultQuery plain = _makeWhere(order, search_index::plain(connection));
        // No value means that the copy did not answer this search, which is different from a
        // search that finds nothing.
        if (const std::optional<SearchMatches> matches = snapshot_search::run(connection, order, plain, limit)) {
            outcome.count = matches->count;
            outcome.rows = _rowsOf(connection, matches->firstArchiveIds);
        } else {
            const ResultQuery where = _where(connection, order);
            outcome.count = _count(connection, where);
            outcome.rows = _select(connection, where);
        }
        // Ends the read. If something above throws, the destructor of reading ends it instead.
        if (reading)
            reading->commit();
        return outcome;
    });
}

void NewSearchQueryProvider::prepare(SQLite::Database &connection)
{
    snapshot_search::prepare(connection);
}

QList<NewSearchResult> NewSearchQueryProvider::selectSearch(SQLite::Database &connection,
                                                            const NewSearchRequestOrder &order)
{
    return search(connection, order).rows;
}

qint64 NewSearchQueryProvider::selectCount(SQLite::Database &connection, const NewSearchRequestOrder &order)
{
    return table_access::logged("NewSearchQueryProvider", "selectCount", [&] {
        const ResultQuery plain = _makeWhere(order, search_index::plain(connection));
        // No rows are needed here, hence the limit of 0.
        if (const std::optional<SearchMatches> matches = snapshot_search::run(connection, order, plain, 0))
            return matches->count;
        return _count(connection, _where(connection, order));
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
        qCDebug(lcDb).noquote() << u"NewSearchResult.toList error "_s % QString::fromUtf8(error.what());
        throw;
    }
}

// The rows of the records found, in the list's order.
QList<NewSearchResult> NewSearchQueryProvider::_rowsOf(SQLite::Database &connection, const QList<qint64> &archiveIds)
{
    // Skips the statement when nothing was found, as the list would otherwise become an empty IN
    // ().
    if (archiveIds.isEmpty())
        return {};
    QStringList ids;
    for (const qint64 id : archiveIds)
        ids.append(QString::number(id));
    // The ids are integers, so they can be written into the text: 7 and 5 give WHERE archives.id
    // IN (7,5). Their order does not matter, as _select() sorts the rows, but ids beyond its limit
    // would be cut off there.
    return _select(connection, {u"WHERE archives.id IN ("_s % ids.join(u',') % u')', {}});
}

qint64 NewSearchQueryProvider::_count(SQLite::Database &connection, const ResultQuery &where)
{
    const QString sql = list_query::countSelect % u' ' % where.whereQuery;
    CachedStatement query(connection, sql);
    sql_value::bindAll(*query, where.valueQuerys);
    // COUNT(*) gives one integer row, so 0 is a fallback for a result of another shape; errors
    // from SQLite still throw.
    if (!query->executeStep() || !query->getColumn(0).isInteger())
        return qint64(0);
    return qint64(query->getColumn(0).getInt64());
}

void NewSearchQueryProvider::visitSearch(SQLite::Database &connection, const NewSearchRequestOrder &order,
                                         const std::function<void(const NewSearchResult &)> &visit)
{
    table_access::logged("NewSearchQueryProvider", "visitSearch", [&] {
        const ResultQuery where = _where(connection, order);
        // The result can be large, so rows are handed over while the statement is being stepped
        // and are not collected first. The statement stays open during visit, and an exception
        // from it ends the walk.
        SQLite::Statement query(connection,
                                QString(list_query::baseSelect % u' ' % where.whereQuery % u' ' % list_query::orderBy).toStdString());
        sql_value::bindAll(query, where.valueQuerys);
        while (query.executeStep())
            visit(ListQueryResult::read(query));
    });
}

} // namespace hozonix
