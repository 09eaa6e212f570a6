/*
 * Prepares one document's data and file for storage. completeArchive turns a form's record of
 * optional fields into one whose required values are present, and archiveFilename builds the
 * display name from such a record. Only storeFileCopy writes to the store, and it does so through
 * the data thread.
 */
#include "document_records.h"

#include "application/services/file_data/file_data_service.h"
#include "domain/providers/file_types_list.h"
#include "utilities/data_runner.h"
#include "utilities/utility_file_access.h"

#include <QFileInfo>

#include <QStringBuilder>

using namespace Qt::StringLiterals;

namespace hozonix {

QString archiveFilename(const Archive &first, qint64 fileTypeId)
{
    // A missing value leaves its place empty while both dashes stay, so the name keeps its three
    // positions.
    QString date = first.archivesTradingDate ? first.archivesTradingDate->getString() : QString();
    date.remove(u'-');
    return date % u'-'
        % UtilityStringConvert::convertText(first.archivesSupliersName ? first.archivesSupliersName->value() : QString())
        % u'-' % (first.archivesMoney ? first.archivesMoney->getString() : QString())
        % FileTypesList::getExtensionById(fileTypeId);
}

CompleteArchive completeArchive(const Archive &archive)
{
    // Dereferencing an empty optional is undefined behaviour, not an exception.
    // everyRecordComplete vouches only for date, amount and supplier; the record number and
    // document type must be set as well.
    return {.archivesNo = *archive.archivesNo,
            .documentTypeId = *archive.documentTypeId,
            .documentTypeAppendName = fullWidth(archive.documentTypeAppendName),
            .itemName = fullWidth(archive.itemName),
            .denpyoNo = fullWidth(archive.archivesDenpyoNo),
            .tradingDate = *archive.archivesTradingDate,
            .suppliersName = *fullWidth(archive.archivesSupliersName),
            .money = *archive.archivesMoney,
            .remarks = fullWidth(archive.archivesRemarks)};
}

std::optional<QString> unregistrableFileReason(const QString &path)
{
    if (!FileTypesList::extensionCheck(UtilityFileAccess::getExtension(path)))
        return u"対象外のファイルです。"_s;
    // An empty file cannot be the document: most likely a download or a scan that failed.
    const QFileInfo file(path);
    // Tested before the size, because QFileInfo::size() is also 0 for a missing file and would
    // give the wrong reason. A folder ends here too.
    if (!file.isFile())
        return u"ファイルが見つかりません。"_s;
    if (file.size() == 0)
        return u"ファイルの中身が空のため登録できません。"_s;
    return std::nullopt;
}

QCoro::Task<QString> storeFileCopy(QString originalPath, qint64 fileTypeId)
{
    auto saving = DataRunner::run([originalPath, fileTypeId] { return FileDataService().fileSave(originalPath, fileTypeId); });
    co_return co_await std::move(saving);
}

} // namespace hozonix
