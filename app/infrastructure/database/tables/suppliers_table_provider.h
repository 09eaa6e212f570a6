#pragma once

#include <QString>

namespace hozonix {

// Access to the table "suppliers".
class SuppliersTableProvider
{
public:
    static QString createTableQuery();
};

} // namespace hozonix
