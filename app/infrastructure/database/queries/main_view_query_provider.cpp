/*
 * Reads the newest list: builds one fixed SELECT from the shared list texts and turns its rows
 * into results by column position. Errors are logged and passed on to the caller.
 */
#include "main_view_query_provider.h"

#include "infrastructure/database/tables/table_access.h"
#include "list_query_texts.h"

using namespace Qt::StringLiterals;

namespace hozonix {

QString MainViewQueryProvider::query()
{
    // The limit counts records, not documents: if newer documents fill 98 rows, one with five
    // records shows just two.
    return list_query::baseSelect % u" WHERE electric_files.is_trash = 0 "_s % list_query::orderBy % u" LIMIT 100"_s;
}

QList<MainViewResult> MainViewQueryProvider::selectMainView(SQLite::Database &connection)
{
    return table_access::logged("MainViewQueryProvider", "selectMainView", [&] {
        qCDebug(lcDb).noquote() << u"MainViewQueryProvider.selectMainView query -> ["_s % query() % u"]"_s;
        try {
            return table_access::selectAll(connection, query(), {}, ListQueryResult::read);
        } catch (const std::exception &error) {
            qCDebug(lcDb).noquote() << u"MainViewResult.toList error "_s % QString::fromUtf8(error.what());
            throw;
        }
    });
}

} // namespace hozonix
