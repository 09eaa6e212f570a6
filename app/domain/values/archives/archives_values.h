/*
 * Gives the fields of an archive record distinct types, so that a supplier's name cannot be passed
 * where remarks are expected; the length and range checks come from the base kinds.
 */
#pragma once

#include "domain/values/base/date_kinds.h"
#include "domain/values/base/free_string.h"
#include "domain/values/base/integer_kinds.h"

namespace hozonix {

using ArchivesId = IdColumn<u"ArchivesId">;
using ArchivesDocumentTypeAppendName = FreeStringColumn<u"ArchivesDocumentTypeAppendName", 20>;
using ArchivesItemName = FreeStringColumn<u"ArchivesItemName", 50>;
using ArchivesDenpyoNo = FreeStringColumn<u"ArchivesDenpyoNo", 20>;
using ArchivesTradingDate = TimeColumn<LocalDate, u"ArchivesTradingDate">;
using ArchivesSuppliersName = FreeStringColumn<u"ArchivesSuppliersName", 100>;
using ArchivesMoney = MoneyColumn<u"ArchivesMoney">;
using ArchivesRemarks = FreeStringColumn<u"ArchivesRemarks", 50>;

// The position of an information record within its document: 1 to 5 (0 passes the base rule).
class ArchivesNo : public Number
{
public:
    // Tighter than the inherited Number::maximum: 6 passes the base rule but lies past this limit.
    static constexpr qint64 limit = 5;
    static QString typeName();
    explicit ArchivesNo(qint64 value);
};

} // namespace hozonix
