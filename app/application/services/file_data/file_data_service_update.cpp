/*
 * Applies an edit to a stored document and records what changed. update reads the state before the
 * edit, writes the document row, a replacement file and the records, then reads the records again
 * and turns the differences into history entries, all in one transaction. The records are handled
 * by first sorting them into inserts, updates and removals by number and then carrying out that
 * list. The order of the steps matters, as the history is worked out from the state before and
 * after the writes.
 */
#include "file_data_service.h"

#include "application/services/store_changes.h"
#include "archives_order.h"
#include "infrastructure/database/tables/document_history_content.h"
#include "utilities/crash_point.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Gives the first row with the number, or null if there is none. The pointer leads into the list
// passed in, so that list must outlive it and stay unchanged.
const Archives *storedWithNumber(const QList<Archives> &stored, qint64 number)
{
    for (const Archives &row : stored) {
        if (row.values.archiveNo == number)
            return &row;
    }
    return nullptr;
}

// The number must come from one of the command's tabs: reaching Q_UNREACHABLE is undefined
// behaviour. _updateArchive therefore deals with removals, whose numbers no tab has, before it
// calls this.
const ArchivesUpdateCommand &tabWithNumber(const FileInformationUpdateCommand &command, qint64 number)
{
    for (const ArchivesUpdateCommand &tab : command.archives) {
        if (tab.values.archivesNo.value() == number)
            return tab;
    }
    Q_UNREACHABLE();
}

// Drops the row ids, so that the records before and after the edit can be compared by their
// values.
QList<ArchivesInsertOrder> recordValues(const QList<Archives> &rows)
{
    QList<ArchivesInsertOrder> values;
    for (const Archives &row : rows)
        values.append(row.values);
    return values;
}

} // namespace

void FileDataService::update(const FileInformationUpdateCommand &command)
{
    loggedCall(lcService(), "FileDataService", "update", [&] {
        // Read before the write lock is taken: the replacement's copy is already stored.
        const std::optional<FileDigest> digest = command.physicalFile
            ? std::optional(_storedFileDigest(command.physicalFile->saveFilename.value()))
            : std::nullopt;
        DbTransaction transaction(*m_hozonixDatabase.database());
        // Must come before the three writes below, or the old values would be gone when
        // _recordUpdate compares them.
        const DocumentBefore before = _documentBefore(transaction, command);
        _updateElectricFile(transaction, command);
        _updatePhysicalFile(transaction, command, digest);
        _updateArchive(transaction, command);
        // Must follow the writes, since it reads the records back from the database.
        _recordUpdate(transaction, command, before);
        crashPoint("update-rows-written");
        transaction.commit();
        // An edit of values alone stores no new file and is not announced.
        if (command.physicalFile)
            StoreChanges::announceDocumentsStored();
    });
}

FileDataService::DocumentBefore FileDataService::_documentBefore(DbTransaction &transaction,
                                                                 const FileInformationUpdateCommand &command)
{
    const qint64 id = command.electricFile.id.value();
    DocumentBefore before {m_hozonixDatabase.electricFiles.transSelect(transaction, id),
                           recordValues(m_hozonixDatabase.archives.transSelectByElectricFileId(transaction, id)),
                           {}};
    // The file a replacement takes the place of: the newest stored one.
    if (command.physicalFile) {
        // Read before _updatePhysicalFile inserts the replacement, which would otherwise be taken
        // for the file it replaces. A document without files leaves the old name unset.
        const QList<PhysicalFiles> files = m_hozonixDatabase.physicalFiles.selectByElectricFileId(transaction.database(), id);
        if (!files.isEmpty())
            before.originalFilename = files.constFirst().values.originalFilename;
    }
    return before;
}

// One history entry for each kind of change the update made, in the same transaction.
void FileDataService::_recordUpdate(DbTransaction &transaction, const FileInformationUpdateCommand &command,
                                    const DocumentBefore &before)
{
    const qint64 id = command.electricFile.id.value();
    const auto record = [&](const QString &kind, const QString &changes) {
        m_hozonixDatabase.history.transAppend(transaction, id, kind, changes);
    };
    // Read inside the transaction, so the rows just written are seen although they are not
    // committed yet. An empty text means that the records did not change.
    const QString records = history_content::recordChanges(
        before.records, recordValues(m_hozonixDatabase.archives.transSelectByElectricFileId(transaction, id)));
    if (!records.isEmpty())
        record(history_kind::correction, records);
    if (command.physicalFile)
        record(history_kind::replacement,
               history_content::valueChange(u"file"_s, before.originalFilename,
                                            command.physicalFile->originalFilename.value()));
    const qint64 isTrash = command.electricFile.isTrash.value();
    // A flag going from 0 to 1 gives a toTrash entry, from 1 to 0 a fromTrash entry; an unchanged
    // flag gives none.
    if (isTrash != before.document.isTrash)
        record(isTrash == 1 ? history_kind::toTrash : history_kind::fromTrash,
               history_content::valueChange(u"is_trash"_s, before.document.isTrash, isTrash));
    const qint64 groupId = command.electricFile.groupId.value();
    if (groupId != before.document.groupId)
        record(history_kind::group, history_content::valueChange(u"group_id"_s, before.document.groupId, groupId));
}

void FileDataService::_updateElectricFile(DbTransaction &transaction, const FileInformationUpdateCommand &command)
{
    const ElectricFileUpdateCommand &document = command.electricFile;
    const ElectricFiles stored = m_hozonixDatabase.electricFiles.transSelect(transaction, document.id.value());
    // Skips the write when the edit leaves these three values as they are.
    if (stored.isTrash == document.isTrash.value() && stored.archiveFilename == document.archiveFilename.value()
        && stored.groupId == document.groupId.value())
        return;
    m_hozonixDatabase.electricFiles.transUpdate(transaction, {document.id.value(), document.groupId.value(),
                                                              document.archiveFilename.value(),
                                                              document.isTrash.value()});
}

// A replacement is a new stored file; the earlier ones stay as the document's history.
void FileDataService::_updatePhysicalFile(DbTransaction &transaction, const FileInformationUpdateCommand &command,
                                          const std::optional<FileDigest> &digest)
{
    // update computes the digest exactly when there is a replacement, so the two are present or
    // absent together.
    if (!command.physicalFile || !digest)
        return;
    const PhysicalFileUpdateCommand &file = *command.physicalFile;
    const PhysicalFiles stored = m_hozonixDatabase.physicalFiles.transInsert(
        transaction, {command.electricFile.id.value(), file.fileTypeId.value(), file.originalFilename.value(),
                      file.saveFilename.value()});
    m_hozonixDatabase.fileHashes.transRecord(transaction, stored.id.value(), *digest);
}

// Tabs and stored records are matched by their number only.
QList<ArchivesRequestAnalyze> FileDataService::_archiveRequestAnlyze(const FileInformationUpdateCommand &command,
                                                                      const QList<Archives> &stored)
{
    // With records 1, 2 and 3 stored and tabs 1 (with id), 3 (without id) and 4, the result is
    // update 1, updateAppendId 3, insert 4 and then remove 2.
    QList<ArchivesRequestAnalyze> analysis;
    QSet<qint64> tabNumbers;
    for (const ArchivesUpdateCommand &tab : command.archives) {
        const qint64 number = tab.values.archivesNo.value();
        tabNumbers.insert(number);
        // A number that is not stored is an insert even if the tab carries an id; the id is not
        // used then.
        if (!storedWithNumber(stored, number))
            analysis.append({number, ResultExecute::insert});
        else
            analysis.append({number, tab.id ? ResultExecute::update : ResultExecute::updateAppendId});
    }
    // Stored numbers that no tab has any more are removals, and come after the tabs' entries.
    for (const Archives &row : stored) {
        if (!tabNumbers.contains(row.values.archiveNo))
            analysis.append({row.values.archiveNo, ResultExecute::remove});
    }
    return analysis;
}

void FileDataService::_updateArchive(DbTransaction &transaction, const FileInformationUpdateCommand &command)
{
    // Read once before the writes; the ids for removals and for tabs without an id are taken from
    // this list.
    const QList<Archives> stored =
        m_hozonixDatabase.archives.transSelectByElectricFileId(transaction, command.electricFile.id.value());
    for (const ArchivesRequestAnalyze &entry : _archiveRequestAnlyze(command, stored)) {
        if (entry.resultExecute == ResultExecute::remove) {
            // Not null here, because removals are made from the numbers in this same list.
            m_hozonixDatabase.archives.transDelete(transaction, storedWithNumber(stored, entry.archivesNo)->id.value());
            continue;
        }
        const ArchivesUpdateCommand &tab = tabWithNumber(command, entry.archivesNo);
        const ArchivesInsertOrder values = archivesOrder(tab.electricFileId.value(), tab.values);
        switch (entry.resultExecute) {
        case ResultExecute::insert:
            m_hozonixDatabase.archives.transInsert(transaction, values);
            break;
        case ResultExecute::update:
            m_hozonixDatabase.archives.transUpdate(transaction, {tab.id->value(), values});
            break;
        case ResultExecute::updateAppendId:
            // The tab has no id of its own, so the id of the stored record with the same number is
            // used.
            m_hozonixDatabase.archives.transUpdate(transaction,
                                                   {storedWithNumber(stored, entry.archivesNo)->id.value(), values});
            break;
        // Removals have already left the loop body through the continue above.
        case ResultExecute::remove:
            break;
        }
        // Runs for inserted and updated records; removing a record leaves its supplier name
        // remembered.
        registSupplierName(transaction, tab.values.suppliersName.value());
    }
}

} // namespace hozonix
