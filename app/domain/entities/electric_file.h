#pragma once

#include "domain/values/common/common_values.h"
#include "domain/values/electric_files/electric_files_values.h"
#include "domain/values/groups/groups_values.h"

#include <optional>

namespace hozonix {

// A registered document (a row of electric_files). During input any field may still be absent.
struct ElectricFile
{
    std::optional<ElectricFileId> id;
    std::optional<GroupId> groupId;
    std::optional<ElectricFileArchiveFilename> archiveFilename;
    std::optional<ElectricFileIsTrash> isTrash;
    std::optional<CreatedAt> createdAt;
    std::optional<UpdatedAt> updatedAt;
    std::optional<DeletedAt> deletedAt;
    std::optional<RecordVersion> recordVersion;

    void debug() const;
};

} // namespace hozonix
