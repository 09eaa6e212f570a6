/*
 * Carries a group's name for creation, and its id for updates.
 */
#pragma once

#include "domain/values/groups/groups_values.h"

namespace hozonix {

struct GroupCreateCommand
{
    GroupName name;
};

struct GroupUpdateCommand
{
    GroupId id;
    GroupName name;
};

} // namespace hozonix
