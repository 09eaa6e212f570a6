#pragma once

#include "archive.h"
#include "domain/values/common/common_values.h"
#include "domain/values/groups/groups_values.h"
#include "electric_file.h"

#include <QList>

#include <optional>

namespace hozonix {

struct Group
{
    std::optional<GroupId> id;
    std::optional<GroupName> name;
    std::optional<CreatedAt> createdAt;
    std::optional<UpdatedAt> updatedAt;
    std::optional<DeletedAt> deletedAt;
    std::optional<RecordVersion> recordVersion;

    void debug() const;
};

// A document as a group list shows it: the document and one of its information records.
struct GroupFile
{
    ElectricFile electricFile;
    Archive archive;

    void debug() const;
};

// A group with its documents.
struct GroupManagement
{
    Group group;
    QList<GroupFile> files;

    void debug() const;
};

} // namespace hozonix
