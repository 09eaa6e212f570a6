/*
 * Turns a complete information record and its document's ID into the values for inserting a row.
 */
#pragma once

#include "complete_archive.h"
#include "infrastructure/model/archives_row.h"

namespace hozonix {

// The row values of a complete information record of the document.
inline ArchivesInsertOrder archivesOrder(qint64 electricFileId, const CompleteArchive &archive)
{
    // An absent optional value stays absent instead of becoming an empty text.
    const auto text = [](const auto &value) { return value ? std::optional(value->value()) : std::nullopt; };
    // Filled by position, so the order here must follow ArchivesInsertOrder.
    return {electricFileId,
            archive.archivesNo.value(),
            archive.documentTypeId.value(),
            text(archive.documentTypeAppendName),
            text(archive.itemName),
            text(archive.denpyoNo),
            archive.tradingDate.value(),
            archive.suppliersName.value(),
            archive.money.value(),
            text(archive.remarks)};
}

} // namespace hozonix
