#pragma once

#include "complete_archive.h"
#include "domain/values/archives/archives_values.h"
#include "domain/values/base/integer_kinds.h"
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

// A record of the document: one stored before (with its id) or one added on the edit screen.
struct ArchivesUpdateCommand
{
    std::optional<ArchivesId> id; // absent for a record added on the edit screen
    ElectricFileId electricFileId;
    CompleteArchive values;
};

struct FileInformationUpdateCommand
{
    ElectricFileUpdateCommand electricFile;
    std::optional<PhysicalFileUpdateCommand> physicalFile; // absent: the file is not replaced
    QList<ArchivesUpdateCommand> archives;                 // in tab order
};

} // namespace hozonix
