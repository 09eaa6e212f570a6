#include "document_reading_service.h"

#include "application/services/version/version_service.h"
#include "document_text.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"

using namespace Qt::StringLiterals;

namespace hozonix {

bool DocumentReadingService::dataOfThisVersion()
{
    return VersionService().databaseVersionCheck(DbSelect::mydb) != VersionStatus::newer;
}

qint64 DocumentReadingService::unreadCount(qint64 afterId)
{
    return m_hozonixDatabase.documentTexts.countUnread(mainDatabase(), afterId);
}

std::optional<UnreadStoredFile> DocumentReadingService::nextUnread(qint64 afterId)
{
    return m_hozonixDatabase.documentTexts.nextUnread(mainDatabase(), afterId);
}

qint64 DocumentReadingService::newestStoredFileId()
{
    return m_hozonixDatabase.documentTexts.newestPhysicalFileId(mainDatabase());
}

bool DocumentReadingService::record(const UnreadStoredFile &file, const ReadDocument &read)
{
    return loggedCall(lcService(), "DocumentReadingService", "record", [&] {
        StoredFileText text { file.physicalFileId, {}, std::nullopt };
        if (read.result == ReadDocument::Result::read) {
            text.content = document_text::normalized(read.text);
        } else {
            text.failure = read.failure;
            qCWarning(lcService).noquote() << u"DocumentReadingService: 読み取りできません "_s % file.saveFilename
                    % u" (document "_s % QString::number(file.electricFileId) % u"): "_s % read.failure;
        }
        return m_hozonixDatabase.documentTexts.record(mainDatabase(), file, text);
    });
}

std::optional<StoredFileText> DocumentReadingService::currentText(qint64 electricFileId)
{
    return m_hozonixDatabase.documentTexts.currentText(mainDatabase(), electricFileId);
}

QStringList DocumentReadingService::supplierNames()
{
    QStringList names;
    if (!dataOfThisVersion())
        return names;
    for (const CodeTypes &row : m_hozonixDatabase.suppliers.selectAll(mainDatabase()))
        names.append(row.name);
    return names;
}

QString DocumentReadingService::pathOf(const UnreadStoredFile &file)
{
    return UtilityFileAccess::resolve(file.saveFilename);
}

} // namespace hozonix
