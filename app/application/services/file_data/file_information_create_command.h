/*
 * Carries the values for registering one new document: one electric file, one physical file and a
 * list of archives records. The types hold data only and have no methods. Unlike the update
 * commands, they have no electric file id, archives id or record version, because the document is
 * not stored yet.
 */
#pragma once

#include "domain/values/archives/archives_values.h"
#include "domain/values/document_type/document_type_values.h"
#include "domain/values/electric_files/electric_files_values.h"
#include "domain/values/file_type/file_type_values.h"
#include "domain/values/groups/groups_values.h"
#include "domain/values/physical_files/physical_files_values.h"

#include <QList>

#include <optional>

namespace hozonix {

// What the registration screen hands to FileDataService::create for one new document.

struct ElectricFileAddCommand
{
    GroupId groupId;
    ElectricFileArchiveFilename archiveFilename;
    ElectricFileIsTrash isTrash;
};

struct PhysicalFileAddCommand
{
    FileTypeId fileTypeId;
    PhysicalFileOriginalFilename originalFilename;
    PhysicalFileSaveFilename saveFilename;
};

struct ArchivesAddCommand
{
    ArchivesNo archivesNo;
    DocumentTypeId documentTypeId;
    std::optional<ArchivesDocumentTypeAppendName> documentTypeAppendName;
    std::optional<ArchivesItemName> itemName;
    std::optional<ArchivesDenpyoNo> denpyoNo;
    // Trading date, suppliers name and money are not optional, so each record has to be built with
    // all three.
    ArchivesTradingDate tradingDate;
    ArchivesSuppliersName suppliersName;
    ArchivesMoney money;
    std::optional<ArchivesRemarks> remarks;
};

struct FileInformationCreateCommand
{
    ElectricFileAddCommand electricFile;
    PhysicalFileAddCommand physicalFile;
    QList<ArchivesAddCommand> archives; // in tab order
};

} // namespace hozonix
