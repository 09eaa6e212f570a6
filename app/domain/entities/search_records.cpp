#include "search_records.h"

#include "debug_dump.h"

using namespace Qt::StringLiterals;

namespace hozonix {

void MainViewResultDomain::debug() const
{
    DebugDump(u"MainViewResultDomain"_s)
        .line(u"electricFileId"_s, electricFileId.getString())
        .line(u"groupName"_s, groupName.value())
        .line(u"archiveId"_s, archiveId.getString())
        .line(u"archiveNo"_s, archiveNo.getString())
        .line(u"itemName"_s, itemName.value())
        .line(u"suppliersName"_s, suppliersName.value())
        .line(u"tradingDate"_s, tradingDate.getString())
        .line(u"money"_s, money.getString())
        .line(u"documentTypeId"_s, documentTypeId.getString())
        .line(u"documentTypeName"_s, documentTypeName.value())
        .line(u"documentTypeAppendName"_s, documentTypeAppendName.value())
        .line(u"remarks"_s, remarks.value());
}

void NewSearchParameter::debug() const
{
    DebugDump(u"NewSearchParameter"_s)
        .field(u"suppliersName"_s, suppliersName)
        .field(u"tradingDateFrom"_s, tradingDateFrom)
        .field(u"tradingDateTo"_s, tradingDateTo)
        .field(u"moneyFrom"_s, moneyFrom)
        .field(u"moneyTo"_s, moneyTo)
        .field(u"itemName"_s, itemName)
        .field(u"remarks"_s, remarks)
        .field(u"groupName"_s, groupName)
        .field(u"isTrash"_s, isTrash);
}

} // namespace hozonix
