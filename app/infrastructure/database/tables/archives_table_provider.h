#pragma once

#include <QString>

namespace hozonix {

// Access to the table "archives".
class ArchivesTableProvider
{
public:
    static QString createTableQuery();
};

} // namespace hozonix
