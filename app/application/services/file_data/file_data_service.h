#pragma once

#include "domain/entities/file_information.h"
#include "domain/entities/group.h"
#include "domain/entities/search_records.h"
#include "domain/entities/supplier.h"
#include "domain/models/exceptions.h"
#include "file_information_create_command.h"
#include "file_information_update_command.h"
#include "group_commands.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "infrastructure/database/version_database_provider.h"
#include "utilities/file_digest.h"

#include <QList>

#include <optional>

namespace hozonix {

class DocumentTypesList;

// The copy made for the store is not the file the user checked: it was rewritten meanwhile.
class StoredCopyDiffers : public HozonixException
{
public:
    StoredCopyDiffers();
};

// What to do with one information record when a document is updated.
enum class ResultExecute { insert, update, updateAppendId, remove };

struct ArchivesRequestAnalyze
{
    qint64 archivesNo = 0;
    ResultExecute resultExecute = ResultExecute::insert;
};

// The one service for documents, groups and suppliers. Made for one action and dropped after
// it; every operation is synchronous and raises on failure, so screens run it on the data runner.
class FileDataService
{
public:
    // Opens the main database. The first open by this version makes what it keeps beside the data
    // for the records an older installation left, and tells `progress` how far it has got.
    void prepareStore(const PreparationProgress &progress = {});

    // Registration
    QString fileSave(const QString &sourcePath, qint64 fileTypeId);
    // With `checkedSha256`, the stored copy must have those bytes (the ones the user checked):
    // otherwise the copy is removed, nothing is registered, and StoredCopyDiffers is raised.
    void create(const FileInformationCreateCommand &command, const QString &checkedSha256 = {});
    void registSupplierName(DbTransaction &transaction, const QString &name);

    // Update
    void update(const FileInformationUpdateCommand &command);
    static QList<ArchivesRequestAnalyze> _archiveRequestAnlyze(const FileInformationUpdateCommand &command,
                                                               const QList<Archives> &stored);

    // Queries
    std::optional<QList<MainViewResultDomain>> getMainViewResult(const DocumentTypesList &documentTypes);
    // Whether the store holds any document yet (in the trash or not).
    bool hasDocuments();
    NewSearchResultReturn newSearchRequest(const NewSearchParameter &conditions,
                                           const DocumentTypesList &documentTypes);
    // Reads what the search keeps in memory ahead of the first search (a large store takes a while).
    void prepareSearch();
    // Every record that matches, in the search's order, with the number of them; for exports.
    void visitSearchResults(const NewSearchParameter &conditions, const DocumentTypesList &documentTypes,
                            const std::function<void(qint64 total)> &counted,
                            const std::function<void(const NewSearchResultDomain &)> &visit);
    FileInformationUpdate getFileInformationUpdateByElectricFileId(qint64 electricFileId);
    QList<PhysicalFile> getPhysicalFileByElectricFileId(qint64 electricFileId);
    // The mail a document came in, when it did.
    std::optional<MailOrigin> mailOriginOf(qint64 electricFileId);
    // Whether a mail with these bytes is stored as a document of its own.
    bool mailKept(const QString &mailSha256);
    std::optional<QList<Supplier>> getSuppliers();
    void removeSupplier(qint64 supplierId);

    // Groups
    QList<Group> getGroups();
    void registGroups(const GroupCreateCommand &command);
    void updateGroups(const GroupUpdateCommand &command);
    void deleteGroupId(qint64 groupId);
    void updateElectricFileGroupId(qint64 electricFileId, qint64 groupId);
    QList<GroupManagement> getGroupManagement();
    QList<GroupFile> getFileListWithGroup(qint64 groupId);
    QList<GroupFile> getFileListWithoutGroup();

    // Restore
    // Swaps the unpacked "restore" in for "current". Every database connection is closed first;
    // if the swap fails half-way, the previous live data are moved back. The previous data become
    // the kept set ("before-restore"), which replaces the one kept before.
    void replaceDatabaseFile();
    // Swaps the kept set back in for "current", which becomes the kept set in its turn.
    void bringBackReplacedData();
    // Discards an unpacked "restore" folder.
    void deleteRestoreDirectory();
    // Removes the set kept before the last one. Slow for a large store: run it after the swap.
    static void discardEarlierKeptData();
    // Finishes a swap, each step of which is one rename: without "current" (a crash between the
    // renames) the previous live data in "temp" go back into place; with it, "current" is the
    // complete new data and "temp" becomes the kept set.
    static void recoverDataFolders();
    // At the program's start, before any database opens: finishes a swap, then removes what work
    // cut off by a crash or a kill left behind (an unpacked "restore", work folders).
    static void recoverAtStart();

private:
    // A document as it was when an update began, for its history.
    struct DocumentBefore
    {
        ElectricFiles document;
        QList<ArchivesInsertOrder> records;
        QString originalFilename; // only when the file is replaced
    };
    DocumentBefore _documentBefore(DbTransaction &transaction, const FileInformationUpdateCommand &command);
    void _recordUpdate(DbTransaction &transaction, const FileInformationUpdateCommand &command,
                       const DocumentBefore &before);
    void _updateElectricFile(DbTransaction &transaction, const FileInformationUpdateCommand &command);
    void _updatePhysicalFile(DbTransaction &transaction, const FileInformationUpdateCommand &command,
                             const std::optional<FileDigest> &digest);
    static FileDigest _storedFileDigest(const QString &saveFilename);
    void _updateArchive(DbTransaction &transaction, const FileInformationUpdateCommand &command);
    QList<GroupFile> toGroupFiles(const QList<ElectricFiles> &documents);
    SQLite::Database &mainDatabase() { return m_hozonixDatabase.database()->database(); }

    HozonixDatabaseProvider m_hozonixDatabase;
    HozonixVersionDatabaseProvider m_hozonixVersionDatabase;
    RestoreVersionDatabaseProvider m_restoreVersionDatabase;
};

} // namespace hozonix
