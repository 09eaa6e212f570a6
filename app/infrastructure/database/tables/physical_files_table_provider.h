#pragma once

#include <QString>

namespace hozonix {

// Access to the table "physical_files".
class PhysicalFilesTableProvider
{
public:
    static QString createTableQuery();
};

} // namespace hozonix
