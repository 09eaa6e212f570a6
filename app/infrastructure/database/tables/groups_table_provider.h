#pragma once

#include <QString>

namespace hozonix {

// Access to the table "groups".
class GroupsTableProvider
{
public:
    static QString createTableQuery();
};

} // namespace hozonix
