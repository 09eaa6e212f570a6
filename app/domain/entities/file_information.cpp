/*
 * Builds the blank records that the registration and edit screens start from, and writes such
 * records to the debug log part by part. Both blanks hold one information record, so a lookup of
 * number 1 succeeds at once.
 */
#include "file_information.h"

#include "debug_dump.h"

using namespace Qt::StringLiterals;

namespace hozonix {

FileInformationCreate FileInformationCreate::startingForm()
{
    FileInformationCreate record;
    // Zero is a set value here; the edit screen's blank leaves both fields absent.
    record.electricFile.groupId = GroupId(0);
    record.electricFile.isTrash = ElectricFileIsTrash(0);
    record.archives = {Archive::numbered(1)};
    return record;
}

void FileInformationCreate::debug() const
{
    DebugDump(u"FileInformationCreate"_s).line(u"isEditing"_s, isEditing ? u"true"_s : u"false"_s);
    electricFile.debug();
    physicalFile.debug();
    for (const Archive &archive : archives)
        archive.debug();
}

FileInformationUpdate FileInformationUpdate::startingForm()
{
    FileInformationUpdate record;
    record.archives = {Archive::numbered(1)};
    return record;
}

void FileInformationUpdate::debug() const
{
    DebugDump(u"FileInformationUpdate"_s).line(u"isEditing"_s, isEditing ? u"true"_s : u"false"_s);
    electricFile.debug();
    physicalFile.debug();
    // The replacement is optional, so its absence gets a log line of its own.
    if (replacementFile)
        replacementFile->debug();
    else
        DebugDump(u"PhysicalFile (replacement)"_s).line(u"replacementFile"_s, u"null"_s);
    for (const Archive &archive : archives)
        archive.debug();
}

} // namespace hozonix
