#pragma once

#include "domain/values/archives/archives_values.h"
#include "domain/values/base/integer_kinds.h"
#include "domain/values/document_type/document_type_values.h"
#include "domain/values/electric_files/electric_files_values.h"
#include "domain/values/file_type/file_type_values.h"
#include "domain/values/groups/groups_values.h"
#include "domain/values/physical_files/physical_files_values.h"

#include <QList>

#include <optional>

namespace hozonix {

// What the edit screen hands to FileDataService::update for one stored document.

struct ElectricFileUpdateCommand
{
    ElectricFileId id;
    GroupId groupId;
    ElectricFileArchiveFilename archiveFilename;
    ElectricFileIsTrash isTrash;
    RecordVersion recordVersion;
};

// The replacement file.
struct PhysicalFileUpdateCommand
{
    ElectricFileId electricFileId;
    FileTypeId fileTypeId;
    PhysicalFileOriginalFilename originalFilename;
    PhysicalFileSaveFilename saveFilename;
};

struct ArchivesUpdateCommand
{
    std::optional<ArchivesId> id; // absent for a record added on the edit screen
    ElectricFileId electricFileId;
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

struct FileInformationUpdateCommand
{
    ElectricFileUpdateCommand electricFile;
    std::optional<PhysicalFileUpdateCommand> physicalFile; // absent: the file is not replaced
    QList<ArchivesUpdateCommand> archives;                 // in tab order
};

} // namespace hozonix
