/*
 * Logs one stored file's fields for debugging, with "null" for those not set, such as the saved
 * name before the file is copied.
 */
#include "physical_file.h"

#include "debug_dump.h"

using namespace Qt::StringLiterals;

namespace hozonix {

void PhysicalFile::debug() const
{
    DebugDump(u"PhysicalFile"_s)
        .field(u"id"_s, id)
        .field(u"electricFileId"_s, electricFileId)
        .field(u"fileTypeId"_s, fileTypeId)
        .field(u"originalFilename"_s, originalFilename)
        .field(u"saveFilename"_s, saveFilename)
        .field(u"createdAt"_s, createdAt)
        .field(u"updatedAt"_s, updatedAt)
        .field(u"deletedAt"_s, deletedAt)
        .field(u"recordVersion"_s, recordVersion);
}

} // namespace hozonix
