#pragma once

#include "archive_list_holder.h"
#include "domain/entities/file_information.h"

namespace hozonix {

class FileInformationCreateList : public ArchiveListHolder<FileInformationCreate>
{
public:
    FileInformationCreateList();
};

class FileInformationUpdateList : public ArchiveListHolder<FileInformationUpdate>
{
public:
    FileInformationUpdateList();
};

// The registration screen's record, shared by the screen, its tabs and their fields.
FileInformationCreateList &fileInformationCreateProvider();
// The edit screen's record.
FileInformationUpdateList &fileInformationUpdateProvider();

} // namespace hozonix
