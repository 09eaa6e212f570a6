/*
 * Turns literal tables of codes into the entity lists behind the document type and file type
 * look-ups.
 */
#include "code_list.h"

#include "utilities/clock.h"

namespace hozonix {

QList<CodeTypes> makeCodeList(std::initializer_list<CodeEntry> entries)
{
    // The clock is read once, so all entries of one list share the same time.
    const QDateTime now = Clock::now();
    QList<CodeTypes> list;
    for (const CodeEntry &entry : entries)
        list.append({entry.id, QString::fromUtf16(entry.name), QString::fromUtf16(entry.abbreviation), entry.sortOrder,
                     now, now, std::nullopt, 0});
    return list;
}

} // namespace hozonix
