#include "file_data_service.h"

#include "archives_order.h"
#include "utilities/crash_point.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"

namespace hozonix {

namespace {

const Archives *storedWithNumber(const QList<Archives> &stored, qint64 number)
{
    for (const Archives &row : stored) {
        if (row.values.archiveNo == number)
            return &row;
    }
    return nullptr;
}

const ArchivesUpdateCommand &tabWithNumber(const FileInformationUpdateCommand &command, qint64 number)
{
    for (const ArchivesUpdateCommand &tab : command.archives) {
        if (tab.archivesNo.value() == number)
            return tab;
    }
    Q_UNREACHABLE();
}

} // namespace

void FileDataService::update(const FileInformationUpdateCommand &command)
{
    loggedCall(lcService(), "FileDataService", "update", [&] {
        DbTransaction transaction(*m_hozonixDatabase.database());
        _updateElectricFile(transaction, command);
        _updatePhysicalFile(transaction, command);
        _updateArchive(transaction, command);
        crashPoint("update-rows-written");
        transaction.commit();
    });
}

void FileDataService::_updateElectricFile(DbTransaction &transaction, const FileInformationUpdateCommand &command)
{
    const ElectricFileUpdateCommand &document = command.electricFile;
    const ElectricFiles stored = m_hozonixDatabase.electricFiles.transSelect(transaction, document.id.value());
    if (stored.isTrash == document.isTrash.value() && stored.archiveFilename == document.archiveFilename.value()
        && stored.groupId == document.groupId.value())
        return;
    m_hozonixDatabase.electricFiles.transUpdate(transaction, {document.id.value(), document.groupId.value(),
                                                              document.archiveFilename.value(),
                                                              document.isTrash.value()});
}

// A replacement is a new stored file; the earlier ones stay as the document's history.
void FileDataService::_updatePhysicalFile(DbTransaction &transaction, const FileInformationUpdateCommand &command)
{
    if (!command.physicalFile)
        return;
    const PhysicalFileUpdateCommand &file = *command.physicalFile;
    m_hozonixDatabase.physicalFiles.transInsert(transaction, {command.electricFile.id.value(), file.fileTypeId.value(),
                                                              file.originalFilename.value(), file.saveFilename.value()});
}

// Tabs and stored records are matched by their number only.
QList<ArchivesRequestAnalyze> FileDataService::_archiveRequestAnlyze(const FileInformationUpdateCommand &command,
                                                                      const QList<Archives> &stored)
{
    QList<ArchivesRequestAnalyze> analysis;
    QSet<qint64> tabNumbers;
    for (const ArchivesUpdateCommand &tab : command.archives) {
        const qint64 number = tab.archivesNo.value();
        tabNumbers.insert(number);
        if (!storedWithNumber(stored, number))
            analysis.append({number, ResultExecute::insert});
        else
            analysis.append({number, tab.id ? ResultExecute::update : ResultExecute::updateAppendId});
    }
    for (const Archives &row : stored) {
        if (!tabNumbers.contains(row.values.archiveNo))
            analysis.append({row.values.archiveNo, ResultExecute::remove});
    }
    return analysis;
}

void FileDataService::_updateArchive(DbTransaction &transaction, const FileInformationUpdateCommand &command)
{
    const QList<Archives> stored =
        m_hozonixDatabase.archives.transSelectByElectricFileId(transaction, command.electricFile.id.value());
    for (const ArchivesRequestAnalyze &entry : _archiveRequestAnlyze(command, stored)) {
        if (entry.resultExecute == ResultExecute::remove) {
            m_hozonixDatabase.archives.transDelete(transaction, storedWithNumber(stored, entry.archivesNo)->id.value());
            continue;
        }
        const ArchivesUpdateCommand &tab = tabWithNumber(command, entry.archivesNo);
        const ArchivesInsertOrder values = archivesOrder(tab.electricFileId.value(), tab);
        switch (entry.resultExecute) {
        case ResultExecute::insert:
            m_hozonixDatabase.archives.transInsert(transaction, values);
            break;
        case ResultExecute::update:
            m_hozonixDatabase.archives.transUpdate(transaction, {tab.id->value(), values});
            break;
        case ResultExecute::updateAppendId:
            m_hozonixDatabase.archives.transUpdate(transaction,
                                                   {storedWithNumber(stored, entry.archivesNo)->id.value(), values});
            break;
        case ResultExecute::remove:
            break;
        }
        registSupplierName(transaction, tab.suppliersName.value());
    }
}

} // namespace hozonix
