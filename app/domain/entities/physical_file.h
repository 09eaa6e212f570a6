#pragma once

#include "domain/values/common/common_values.h"
#include "domain/values/electric_files/electric_files_values.h"
#include "domain/values/file_type/file_type_values.h"
#include "domain/values/physical_files/physical_files_values.h"

#include <optional>

namespace hozonix {

// One stored file of a document (a row of physical_files). A document's highest id is its
// current file; the others are its replacement history.
struct PhysicalFile
{
    std::optional<PhysicalFileId> id;
    std::optional<ElectricFileId> electricFileId;
    std::optional<FileTypeId> fileTypeId;
    std::optional<PhysicalFileOriginalFilename> originalFilename;
    std::optional<PhysicalFileSaveFilename> saveFilename;
    std::optional<CreatedAt> createdAt;
    std::optional<UpdatedAt> updatedAt;
    std::optional<DeletedAt> deletedAt;
    std::optional<RecordVersion> recordVersion;

    void debug() const;
};

} // namespace hozonix
