#pragma once

#include <QString>

namespace hozonix {

// Access to the table "electric_files".
class ElectricFilesTableProvider
{
public:
    static QString createTableQuery();
};

} // namespace hozonix
