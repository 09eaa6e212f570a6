/*
 * Supplies one shared record for registration and a separate one for editing, each created on
 * first use with a single starting form. The name given to the base appears in the log lines of
 * clear().
 */
#include "file_information_lists.h"

using namespace Qt::StringLiterals;

namespace hozonix {

FileInformationCreateList::FileInformationCreateList()
    : ArchiveListHolder(u"FileInformationCreateList"_s)
{
}

FileInformationUpdateList::FileInformationUpdateList()
    : ArchiveListHolder(u"FileInformationUpdateList"_s)
{
}

FileInformationCreateList &fileInformationCreateProvider()
{
    static FileInformationCreateList holder;
    return holder;
}

FileInformationUpdateList &fileInformationUpdateProvider()
{
    static FileInformationUpdateList holder;
    return holder;
}

} // namespace hozonix
