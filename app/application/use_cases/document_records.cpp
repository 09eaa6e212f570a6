#include "document_records.h"

#include "application/services/file_data/file_data_service.h"
#include "domain/providers/file_types_list.h"
#include "utilities/data_runner.h"

#include <QStringBuilder>

namespace hozonix {

QString archiveFilename(const Archive &first, qint64 fileTypeId)
{
    QString date = first.archivesTradingDate ? first.archivesTradingDate->getString() : QString();
    date.remove(u'-');
    return date % u'-'
        % UtilityStringConvert::convertText(first.archivesSupliersName ? first.archivesSupliersName->value() : QString())
        % u'-' % (first.archivesMoney ? first.archivesMoney->getString() : QString())
        % FileTypesList::getExtensionById(fileTypeId);
}

QCoro::Task<QString> storeFileCopy(QString originalPath, qint64 fileTypeId)
{
    auto saving = DataRunner::run([originalPath, fileTypeId] { return FileDataService().fileSave(originalPath, fileTypeId); });
    co_return co_await std::move(saving);
}

} // namespace hozonix
