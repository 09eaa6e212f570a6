#pragma once

#include "domain/values/base/free_string.h"
#include "domain/values/base/integer_kinds.h"

namespace hozonix {

using PhysicalFileId = IdColumn<u"PhysicalFileId">;
using PhysicalFileSaveFilename = FreeStringColumn<u"PhysicalFileSaveFilename", 300>;

// Full path of the file the user chose; "/" and "\" both separate its components.
class PhysicalFileOriginalFilename : public FreeStringColumn<u"PhysicalFileOriginalFilename", 255>
{
public:
    using FreeStringColumn::FreeStringColumn;

    // The last path component ("a.PDF").
    QString getBasename() const;
    // The last component's extension with its dot (".PDF"), or "" when it has none.
    QString getExtension() const;
    // Whether a file has been chosen at all; the disk is not looked at.
    bool hasName() const { return !value().isEmpty(); }
};

} // namespace hozonix
