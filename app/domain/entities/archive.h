#pragma once

#include "domain/values/archives/archives_values.h"
#include "domain/values/common/common_values.h"
#include "domain/values/document_type/document_type_values.h"
#include "domain/values/electric_files/electric_files_values.h"

#include <optional>

namespace hozonix {

// One information record of a document (a row of archives), numbered 1 to 5 within it.
struct Archive
{
    std::optional<ArchivesId> id;
    std::optional<ElectricFileId> electricFileId;
    std::optional<ArchivesNo> archivesNo;
    std::optional<DocumentTypeId> documentTypeId;
    std::optional<ArchivesDocumentTypeAppendName> documentTypeAppendName;
    std::optional<ArchivesItemName> itemName;
    std::optional<ArchivesDenpyoNo> archivesDenpyoNo;
    std::optional<ArchivesTradingDate> archivesTradingDate;
    std::optional<ArchivesSuppliersName> archivesSupliersName;
    std::optional<ArchivesMoney> archivesMoney;
    std::optional<ArchivesRemarks> archivesRemarks;
    std::optional<CreatedAt> createdAt;
    std::optional<UpdatedAt> updatedAt;
    std::optional<DeletedAt> deletedAt;
    std::optional<RecordVersion> recordVersion;

    // A new record as a tab starts it: its number and document type "－", nothing else.
    static Archive numbered(qint64 number);

    void debug() const;
};

} // namespace hozonix
