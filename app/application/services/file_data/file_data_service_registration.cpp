/*
 * Stores a new document in two stages: the file is first copied into the data folder under a
 * time-based name, then the rows that describe it are written in one transaction. The relative
 * path returned by fileSave is the form create expects as saveFilename, so the copy has to exist
 * before create runs. create hashes that copy, may compare it with a hash taken earlier, and then
 * inserts the document, its file, hash, records, supplier names, mail origin and history entry
 * together.
 */
#include "file_data_service.h"

#include "application/services/store_changes.h"
#include "archives_order.h"
#include "domain/providers/file_types_list.h"
#include "infrastructure/database/tables/document_history_content.h"
#include "utilities/crash_point.h"
#include "utilities/clock.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace hozonix {

// The copy is named by the time of storing; a name already taken (two files in one
// millisecond) moves on to the next free millisecond, so a stored file is never overwritten.
QString FileDataService::fileSave(const QString &sourcePath, qint64 fileTypeId)
{
    // A file stored on 2025-03-07 at 14:05:09.123 is named 20250307140509123 plus the extension
    // and goes to current\data\202503. The folder is worked out inside the loop, so a name pushed
    // past the end of a month gets the folder of the new month.
    const QString extension = FileTypesList::getExtensionById(fileTypeId);
    QDateTime storedAt = Clock::now();
    QString localFilename;
    QString appendDirectory;
    QString savePath;
    do {
        localFilename = storedAt.toString(u"yyyyMMddHHmmsszzz"_s) % extension;
        appendDirectory = u"current\\data\\"_s % localFilename.left(6);
        savePath = UtilityFileAccess::resolve(appendDirectory % u'\\' % localFilename);
        // Moved on before the test, so a taken name is retried with the next millisecond.
        storedAt = storedAt.addMSecs(1);
    } while (QFileInfo::exists(savePath));

    // The folder is created once the name is settled, and before the copy that needs it.
    const QString createPath = UtilityFileAccess::createDirectory(UtilityFileAccess::resolve(appendDirectory));
    UtilityFileAccess::fileCopy(sourcePath, savePath, UtilityFileAccess::CopyAccess::ownerOnly);
    crashPoint("file-stored");
    qCDebug(lcService).noquote() << u"localFilename -> "_s % localFilename % u" appendDirectory -> "_s
            % appendDirectory % u" createPath -> "_s % createPath % u" savePath -> "_s % savePath;
    // The unresolved path is returned and ends up in the database; readers pass it through
    // UtilityFileAccess::resolve.
    return appendDirectory % u'\\' % localFilename;
}

StoredCopyDiffers::StoredCopyDiffers()
    : HozonixException(u"ファイルが確認した後で書き換えられたため、登録していません。"_s)
{
}

void FileDataService::create(const FileInformationCreateCommand &command, const QString &checkedSha256)
{
    loggedCall(lcService(), "FileDataService", "create", [&] {
        qCDebug(lcService).noquote() << u"FileDataService.create command.isTrash -> "_s
                % command.electricFile.isTrash.getString();
        // Hashes the stored copy, not the source, so the recorded digest describes the file that
        // is kept. This happens before the transaction opens, so reading a large file does not
        // hold it open.
        const FileDigest digest = _storedFileDigest(command.physicalFile.saveFilename.value());
        // An empty checkedSha256 means the caller has no earlier hash to compare, and the copy is
        // accepted as it is.
        if (!checkedSha256.isEmpty() && digest.sha256 != checkedSha256) {
            // No record names the copy yet: it is not a stored document, and goes.
            UtilityFileAccess::deleteFile(UtilityFileAccess::resolve(command.physicalFile.saveFilename.value()));
            throw StoredCopyDiffers();
        }
        DbTransaction transaction(*m_hozonixDatabase.database());
        const ElectricFiles document = m_hozonixDatabase.electricFiles.transInsert(
            transaction, {command.electricFile.groupId.value(), command.electricFile.archiveFilename.value(),
                          command.electricFile.isTrash.value()});
        const qint64 electricFileId = document.id.value();
        const PhysicalFilesInsertOrder file {electricFileId, command.physicalFile.fileTypeId.value(),
                                             command.physicalFile.originalFilename.value(),
                                             command.physicalFile.saveFilename.value()};
        const PhysicalFiles stored = m_hozonixDatabase.physicalFiles.transInsert(transaction, file);
        m_hozonixDatabase.fileHashes.transRecord(transaction, stored.id.value(), digest);
        // Keeps the orders exactly as inserted, for the history entry written below.
        QList<ArchivesInsertOrder> records;
        for (const CompleteArchive &archive : command.archives) {
            records.append(archivesOrder(electricFileId, archive));
            m_hozonixDatabase.archives.transInsert(transaction, records.constLast());
            registSupplierName(transaction, archive.suppliersName.value());
        }
        if (command.mailOrigin)
            m_hozonixDatabase.mailOrigins.transRecord(transaction, electricFileId, *command.mailOrigin);
        // Appended in the same transaction as the rows it describes, so neither can be committed
        // without the other.
        m_hozonixDatabase.history.transAppend(transaction, electricFileId, history_kind::registration,
                                              history_content::documentState(document, records, file, command.mailOrigin));
        crashPoint("registration-rows-written");
        transaction.commit();
        crashPoint("registration-committed");
        // Announced after the commit, so whoever reacts by reading the database finds the new
        // rows.
        StoreChanges::announceDocumentsStored();
    });
}

FileDigest FileDataService::_storedFileDigest(const QString &saveFilename)
{
    return FileDigest::ofFile(UtilityFileAccess::resolve(saveFilename));
}

// A name is remembered unless a remembered name already contains it. The usual case, the name
// itself remembered, is answered through the index before the names are searched.
void FileDataService::registSupplierName(DbTransaction &transaction, const QString &name)
{
    loggedCall(lcService(), "FileDataService", "registSupplierName", [&] {
        if (m_hozonixDatabase.suppliers.transHasName(transaction, name)
            || !m_hozonixDatabase.suppliers.transSelectSupplier(transaction, name).isEmpty())
            return;
        qCDebug(lcService).noquote() << u"FileDataService.registSupplierName supplier name not found. add "_s % name;
        m_hozonixDatabase.suppliers.transInsert(transaction, {name, name});
    });
}

} // namespace hozonix
