/*
 * Builds the blank record that a form starts from and writes records to the debug log.
 */
#include "archive.h"

#include "debug_dump.h"

using namespace Qt::StringLiterals;

namespace hozonix {

// The number is taken as given, without a check of the 1 to 5 range. Document type 0 is set
// explicitly because it is a real choice, "－", whereas the other fields stay absent until filled.
Archive Archive::numbered(qint64 number)
{
    Archive archive;
    archive.archivesNo = ArchivesNo(number);
    archive.documentTypeId = DocumentTypeId(0);
    return archive;
}

void Archive::debug() const
{
    DebugDump(u"Archive"_s)
        .field(u"id"_s, id)
        .field(u"electricFileId"_s, electricFileId)
        .field(u"archivesNo"_s, archivesNo)
        .field(u"documentTypeId"_s, documentTypeId)
        .field(u"documentTypeAppendName"_s, documentTypeAppendName)
        .field(u"itemName"_s, itemName)
        .field(u"archivesDenpyoNo"_s, archivesDenpyoNo)
        .field(u"archivesTradingDate"_s, archivesTradingDate)
        .field(u"archivesSupliersName"_s, archivesSupliersName)
        .field(u"archivesMoney"_s, archivesMoney)
        .field(u"archivesRemarks"_s, archivesRemarks)
        .field(u"createdAt"_s, createdAt)
        .field(u"updatedAt"_s, updatedAt)
        .field(u"deletedAt"_s, deletedAt)
        .field(u"recordVersion"_s, recordVersion);
}

} // namespace hozonix
