/*
 * Logs groups by delegating downwards: a group with documents dumps itself, then each file, which
 * dumps its document and its record. A group without files logs only itself.
 */
#include "group.h"

#include "debug_dump.h"

using namespace Qt::StringLiterals;

namespace hozonix {

void Group::debug() const
{
    DebugDump(u"Group"_s)
        .field(u"id"_s, id)
        .field(u"name"_s, name)
        .field(u"createdAt"_s, createdAt)
        .field(u"updatedAt"_s, updatedAt)
        .field(u"deletedAt"_s, deletedAt)
        .field(u"recordVersion"_s, recordVersion);
}

void GroupFile::debug() const
{
    electricFile.debug();
    archive.debug();
}

void GroupManagement::debug() const
{
    group.debug();
    for (const GroupFile &file : files)
        file.debug();
}

} // namespace hozonix
