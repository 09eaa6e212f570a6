/*
 * Logs a document's fields for debugging; a field still absent during input appears as "null"
 * instead of being dereferenced.
 */
#include "electric_file.h"

#include "debug_dump.h"

using namespace Qt::StringLiterals;

namespace hozonix {

void ElectricFile::debug() const
{
    DebugDump(u"ElectricFile"_s)
        .field(u"id"_s, id)
        .field(u"groupId"_s, groupId)
        .field(u"archiveFilename"_s, archiveFilename)
        .field(u"isTrash"_s, isTrash)
        .field(u"createdAt"_s, createdAt)
        .field(u"updatedAt"_s, updatedAt)
        .field(u"deletedAt"_s, deletedAt)
        .field(u"recordVersion"_s, recordVersion);
}

} // namespace hozonix
