/*
 * Bundles the typed values of one document, its single stored file and its records, so that they
 * travel to registration as one value.
 */
#pragma once

#include "complete_archive.h"
#include "domain/entities/mail_origin.h"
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
    // In the form fileSave returns; the copy must already exist, as create hashes it before it
    // writes a row.
    PhysicalFileSaveFilename saveFilename;
};

struct FileInformationCreateCommand
{
    ElectricFileAddCommand electricFile;
    PhysicalFileAddCommand physicalFile;
    QList<CompleteArchive> archives; // in tab order
    // When absent, no mail origin row is written.
    std::optional<MailOrigin> mailOrigin;
};

} // namespace hozonix
