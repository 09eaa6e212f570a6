#pragma once

#include "domain/values/archives/archives_values.h"
#include "domain/values/document_type/document_type_values.h"

#include <optional>

namespace hozonix {

// An information record with every required value present, as registration and update store it.
// The screens' records (Archive) may lack any value while they are being filled in; this is what
// they must hold before anything is written.
struct CompleteArchive
{
    ArchivesNo archivesNo;
    DocumentTypeId documentTypeId;
    std::optional<ArchivesDocumentTypeAppendName> documentTypeAppendName;
    std::optional<ArchivesItemName> itemName;
    std::optional<ArchivesDenpyoNo> denpyoNo;
    ArchivesTradingDate tradingDate;
    ArchivesSuppliersName suppliersName;
    ArchivesMoney money;
    std::optional<ArchivesRemarks> remarks;
};

} // namespace hozonix
