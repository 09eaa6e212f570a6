#pragma once

#include "domain/values/archives/archives_values.h"
#include "domain/values/document_texts/document_texts_values.h"
#include "domain/values/electric_files/electric_files_values.h"
#include "domain/values/groups/groups_values.h"

#include <optional>

namespace hozonix {

// The search conditions as the search service receives them; every one may be absent but
// the trash flag.
struct NewSearchRequestCommand
{
    std::optional<ArchivesTradingDate> tradingDateFrom;
    std::optional<ArchivesTradingDate> tradingDateTo;
    std::optional<ArchivesMoney> moneyFrom;
    std::optional<ArchivesMoney> moneyTo;
    std::optional<ArchivesSuppliersName> suppliersName;
    std::optional<ArchivesItemName> itemName;
    std::optional<GroupName> groupName;
    std::optional<ArchivesRemarks> remarks;
    ElectricFileIsTrash isTrash;
    // Searched in the text read from each document's current file.
    std::optional<DocumentContentText> contentText;
    // Only documents whose current file could not be read.
    bool unreadableOnly = false;
    bool registrationProblemsOnly = false;
};

} // namespace hozonix
