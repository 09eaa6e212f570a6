/*
 * Answers the queries of FileDataService from the main database and turns stored rows into domain
 * values; it also opens the store and forgets supplier names. Apart from prepareStore, each
 * operation runs inside loggedCall and asks a provider of m_hozonixDatabase over the connection
 * from mainDatabase(). Rows of the main view and of both searches pass through toResultDomain, so
 * one stored value that breaks a rule ends the whole call with an exception instead of quietly
 * shortening the list.
 */
#include "file_data_service.h"

#include "domain/models/exceptions.h"
#include "domain/providers/document_types_list.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"

#include <SQLiteCpp/Transaction.h>

using namespace Qt::StringLiterals;

namespace hozonix {

// The returned database is not needed here. The call is made for the opening itself, with the
// progress callback that mainDatabase() does not pass on.
void FileDataService::prepareStore(const PreparationProgress &progress)
{
    m_hozonixDatabase.database(progress);
}

namespace {

// Every field goes through its value type, so a stored value that breaks a rule fails the read.
MainViewResultDomain toResultDomain(const ListQueryResult &row, const DocumentTypesList &documentTypes,
                                    bool absentGroupAllowed)
{
    // The GroupId is built only for the check in its constructor and then dropped, as the result
    // carries just the group's name. A row without a group passes for the main view and raises for
    // the searches.
    if (row.groupId)
        GroupId {*row.groupId};
    else if (!absentGroupAllowed)
        throw ValidationException(u"[GroupId] Please enter a group id."_s);
    // Filled by position, so the order must follow the fields of MainViewResultDomain. The type's
    // name is looked up in documentTypes by its ID, while the other values come from the row.
    return {ElectricFileId(row.electricFileId),
            GroupName(row.groupName),
            ArchivesId(row.archiveId),
            ArchivesNo(row.archiveNo),
            ArchivesItemName(row.itemName),
            ArchivesSuppliersName(row.suppliersName),
            ArchivesTradingDate(row.tradingDate),
            ArchivesMoney(row.money),
            DocumentTypeId(row.documentTypeId),
            DocumentTypeName(documentTypes.getNameById(row.documentTypeId)),
            ArchivesDocumentTypeAppendName(row.documentTypeAppendName),
            ArchivesRemarks(row.remarks)};
}

} // namespace

std::optional<QList<MainViewResultDomain>> FileDataService::getMainViewResult(const DocumentTypesList &documentTypes)
{
    return loggedCall(lcService(), "FileDataService", "getMainViewResult", [&] {
        const QList<MainViewResult> rows = m_hozonixDatabase.mainViewQuery.selectMainView(mainDatabase());
        qCDebug(lcService) << "FileDataService.getMainViewResult provider in.";
        QList<MainViewResultDomain> results;
        results.reserve(rows.size());
        // Passes true, so a document without a group still appears in the main view.
        for (const MainViewResult &row : rows)
            results.append(toResultDomain(row, documentTypes, true));
        // Holds a list even when there are no rows; failure is told by an exception, not by an
        // empty optional.
        return std::optional(results);
    });
}

bool FileDataService::hasDocuments()
{
    return loggedCall(lcService(), "FileDataService", "hasDocuments",
                      [&] { return m_hozonixDatabase.electricFiles.any(mainDatabase()); });
}

NewSearchResultReturn FileDataService::newSearchRequest(const NewSearchParameter &conditions,
                                                        const DocumentTypesList &documentTypes)
{
    return loggedCall(lcService(), "FileDataService", "newSearchRequest", [&] {
        const NewSearchQueryProvider::Outcome found = m_hozonixDatabase.newSearchQuery.search(mainDatabase(), conditions);
        NewSearchResultReturn result;
        // The count is compared, not the number of rows returned, and a search that finds exactly
        // the limit is not over it.
        result.overLimit = found.count > NewSearchQueryProvider::limit;
        for (const NewSearchResult &row : found.rows) {
            // Passes false: a row without a group makes the whole search raise, unlike in the main
            // view.
            result.results.append(toResultDomain(row, documentTypes, false));
            result.results.constLast().debug();
        }
        return result;
    });
}

void FileDataService::prepareSearch()
{
    loggedCall(lcService(), "FileDataService", "prepareSearch",
               [&] { m_hozonixDatabase.newSearchQuery.prepare(mainDatabase()); });
}

// One read transaction, so the count and the rows agree even while the program writes.
void FileDataService::visitSearchResults(const NewSearchParameter &conditions, const DocumentTypesList &documentTypes,
                                         const std::function<void(qint64 total)> &counted,
                                         const std::function<void(const NewSearchResultDomain &)> &visit)
{
    // Both callbacks are called without a check, so a caller with nothing to do must pass an empty
    // lambda, as an empty std::function would raise.
    loggedCall(lcService(), "FileDataService", "visitSearchResults", [&] {
        // Never committed: it is rolled back when the lambda ends, normally or by an exception,
        // and loses nothing because only reads ran. Both callbacks run while it is open, so slow
        // work in visit keeps this read view of the database open longer.
        SQLite::Transaction reading(mainDatabase(), SQLite::TransactionBehavior::DEFERRED);
        // Must come before the visit, as exports use the total to recognise their last record.
        counted(m_hozonixDatabase.newSearchQuery.selectCount(mainDatabase(), conditions));
        m_hozonixDatabase.newSearchQuery.visitSearch(mainDatabase(), conditions, [&](const NewSearchResult &row) {
            // Each row is converted as it arrives and not collected, so a large export need not
            // hold all its records in memory. A row that fails the conversion raises after earlier
            // rows have already been visited, so a caller must be ready to discard partial output.
            visit(toResultDomain(row, documentTypes, false));
        });
    });
}

FileInformationUpdate FileDataService::getFileInformationUpdateByElectricFileId(qint64 electricFileId)
{
    return loggedCall(lcService(), "FileDataService", "getFileInformationUpdateByElectricFileId", [&] {
        SQLite::Database &database = mainDatabase();
        const ElectricFiles document = m_hozonixDatabase.electricFiles.select(database, electricFileId);
        const QList<PhysicalFiles> files = m_hozonixDatabase.physicalFiles.selectByElectricFileId(database, electricFileId);
        const QList<Archives> archives = m_hozonixDatabase.archives.selectByElectricFileId(database, electricFileId);
        // Every document has a stored file and at least one information record.
        if (files.isEmpty() || archives.isEmpty())
            throw ConsistencyException();

        FileInformationUpdate record;
        record.electricFile = document.toDomain();
        // The list has the newest file first, so this is the document's current file; older ones
        // are left out, whereas all information records are taken.
        record.physicalFile = files.first().toDomain();
        for (const Archives &archive : archives)
            record.archives.append(archive.toDomain());
        return record;
    });
}

QList<PhysicalFile> FileDataService::getPhysicalFileByElectricFileId(qint64 electricFileId)
{
    return loggedCall(lcService(), "FileDataService", "getPhysicalFileByElectricFileId", [&] {
        // A document without files gives an empty list here and no ConsistencyException, so
        // callers must check before taking the first one. The provider's order is kept, and the
        // export relies on it to find the current file.
        QList<PhysicalFile> files;
        for (const PhysicalFiles &row : m_hozonixDatabase.physicalFiles.selectByElectricFileId(mainDatabase(), electricFileId))
            files.append(row.toDomain());
        return files;
    });
}

std::optional<MailOrigin> FileDataService::mailOriginOf(qint64 electricFileId)
{
    return loggedCall(lcService(), "FileDataService", "mailOriginOf",
                      [&] { return m_hozonixDatabase.mailOrigins.select(mainDatabase(), electricFileId); });
}

bool FileDataService::mailKept(const QString &mailSha256)
{
    return loggedCall(lcService(), "FileDataService", "mailKept",
                      [&] { return m_hozonixDatabase.mailOrigins.mailKept(mainDatabase(), mailSha256); });
}

std::optional<QList<Supplier>> FileDataService::getSuppliers()
{
    return loggedCall(lcService(), "FileDataService", "getSuppliers", [&] {
        QList<Supplier> suppliers;
        // The value types check each stored ID and name, so one that breaks their rules fails the
        // whole list.
        for (const CodeTypes &row : m_hozonixDatabase.suppliers.selectAll(mainDatabase()))
            suppliers.append({SupplierId(row.id), SupplierSupplierName(row.name)});
        return std::optional(suppliers);
    });
}

// Only forgets the name for the supplier dialog; documents that carry it are not touched.
void FileDataService::removeSupplier(qint64 supplierId)
{
    loggedCall(lcService(), "FileDataService", "removeSuppliers",
               [&] { m_hozonixDatabase.suppliers.remove(mainDatabase(), supplierId); });
}

} // namespace hozonix
