/*
 * Looks at the main database and the stored files so that tests can check the data or compare it
 * before and after an action. dataProblems lists broken rules and documentSummary gives one line
 * per document; both use their own read-only connection and plain SQL, so looking changes nothing.
 * startLikeTheProgram instead goes through the program's services and may write.
 */
#include "data_invariants.h"

#include "application/services/file_data/file_data_service.h"
#include "application/services/version/version_service.h"
#include "domain/providers/document_types_list.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace hozonix::test {

namespace {

QStringList column(SQLite::Database &database, const char *sql)
{
    SQLite::Statement query(database, sql);
    QStringList values;
    while (query.executeStep())
        values.append(QString::fromStdString(query.getColumn(0).getString()));
    return values;
}

// Read-only also means that a missing database throws instead of being created empty.
SQLite::Database openMainReadOnly()
{
    return SQLite::Database(UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString(), SQLite::OPEN_READONLY);
}

} // namespace

QStringList dataProblems()
{
    QStringList problems;
    // A database that cannot be read becomes one more problem in the list. documentSummary has no
    // such catch and lets the exception through.
    try {
        SQLite::Database database = openMainReadOnly();
        const QStringList integrity = column(database, "PRAGMA integrity_check");
        // A sound database answers with the single row "ok"; anything else is a list of faults.
        if (integrity != QStringList {u"ok"_s})
            problems << u"integrity_check: "_s % integrity.join(u"; "_s);
        // Each query selects the ids that break one rule, so an empty result means the rule holds.
        const auto ids = [&](const char *label, const char *sql) {
            const QStringList found = column(database, sql);
            if (!found.isEmpty())
                problems << QString::fromUtf8(label) % u": "_s % found.join(u", "_s);
        };
        ids("documents without a stored file",
            "SELECT id FROM electric_files WHERE id NOT IN (SELECT electric_file_id FROM physical_files)");
        ids("documents without information records",
            "SELECT id FROM electric_files WHERE id NOT IN (SELECT electric_file_id FROM archives)");
        ids("file rows without a document",
            "SELECT id FROM physical_files WHERE electric_file_id NOT IN (SELECT id FROM electric_files)");
        ids("records without a document",
            "SELECT id FROM archives WHERE electric_file_id NOT IN (SELECT id FROM electric_files)");
        // Rows alone do not prove the file is there, so each stored name is looked up on disk; a
        // folder of that name does not count.
        for (const QString &stored : column(database, "SELECT save_filename FROM physical_files"))
            if (!QFileInfo(UtilityFileAccess::resolve(stored)).isFile())
                problems << u"stored file missing: "_s % stored;
    } catch (const std::exception &error) {
        problems << u"cannot read the main database: "_s % QString::fromUtf8(error.what());
    }
    return problems;
}

QStringList documentSummary()
{
    SQLite::Database database = openMainReadOnly();
    // Gives id:group:trash:records:files, so 1:1:0:2:1 is document 1 in group 1, not in the trash,
    // with two records and one file. The fixed order lets two summaries be compared as lists.
    return column(database,
                  "SELECT id || ':' || group_id || ':' || is_trash || ':'"
                  " || (SELECT COUNT(*) FROM archives WHERE electric_file_id = electric_files.id) || ':'"
                  " || (SELECT COUNT(*) FROM physical_files WHERE electric_file_id = electric_files.id)"
                  " FROM electric_files ORDER BY id");
}

// Recovery comes before anything else touches the data. The version is set only where the database
// is older, so a newer one keeps its own. The results of the last two calls are not used.
void startLikeTheProgram()
{
    FileDataService::recoverAtStart();
    if (VersionService().databaseVersionCheck(DbSelect::mydb) == VersionStatus::older)
        VersionService().setVersion();
    FileDataService().getGroups();
    FileDataService().getMainViewResult(documentTypesListProvider());
}

} // namespace hozonix::test
