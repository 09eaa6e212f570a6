#pragma once

#include "domain/values/common/common_values.h"
#include "row_stamp.h"

#include <optional>

namespace hozonix {

// Builds a value object from a column that may be absent; absent stays absent.
template<typename Value, typename Raw>
std::optional<Value> optionalValue(const std::optional<Raw> &raw)
{
    if (!raw)
        return std::nullopt;
    return Value(*raw);
}

// Fills an entity's creation, update and deletion times and record version from a row.
template<typename Entity>
void applyStamp(Entity &entity, const RowStamp &stamp)
{
    entity.createdAt = CreatedAt(stamp.createdAt);
    entity.updatedAt = UpdatedAt(stamp.updatedAt);
    entity.deletedAt = optionalValue<DeletedAt>(stamp.deletedAt);
    entity.recordVersion = RecordVersion(stamp.recordVersion);
}

} // namespace hozonix
