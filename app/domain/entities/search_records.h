#pragma once

#include "domain/values/archives/archives_values.h"
#include "domain/values/document_texts/document_texts_values.h"
#include "domain/values/document_type/document_type_values.h"
#include "domain/values/electric_files/electric_files_values.h"
#include "domain/values/groups/groups_values.h"

#include <QList>
#include <QVariant>

#include <optional>

namespace hozonix {

// One row of the newest-documents list: one information record of a document.
struct MainViewResultDomain
{
    ElectricFileId electricFileId;
    GroupName groupName; // "" for a document in no group
    ArchivesId archiveId;
    ArchivesNo archiveNo;
    ArchivesItemName itemName;
    ArchivesSuppliersName suppliersName;
    ArchivesTradingDate tradingDate;
    ArchivesMoney money;
    DocumentTypeId documentTypeId;
    DocumentTypeName documentTypeName;
    ArchivesDocumentTypeAppendName documentTypeAppendName;
    ArchivesRemarks remarks;

    // A field by its list column's key ("money", "tradingDate", …): whole numbers as qint64,
    // the trading date and the texts as QString; nothing for an unknown key.
    QVariant value(const QString &key) const;
    void debug() const;
};

// A search result row has the same shape as a row of the newest list.
using NewSearchResultDomain = MainViewResultDomain;

struct NewSearchResultReturn
{
    bool overLimit = false; // more than the rows shown matched
    QList<NewSearchResultDomain> results;
};

// The search conditions of the search screen; every condition may be absent.
struct NewSearchParameter
{
    std::optional<ArchivesSuppliersName> suppliersName;
    std::optional<ArchivesTradingDate> tradingDateFrom;
    std::optional<ArchivesTradingDate> tradingDateTo;
    std::optional<ArchivesMoney> moneyFrom;
    std::optional<ArchivesMoney> moneyTo;
    std::optional<ArchivesItemName> itemName;
    std::optional<ArchivesRemarks> remarks;
    std::optional<GroupName> groupName;
    std::optional<ElectricFileIsTrash> isTrash = ElectricFileIsTrash(0);
    std::optional<DocumentContentText> contentText;
    bool unreadableOnly = false;
    // Only documents whose registration number needs a look (wrong in form, unknown to the held
    // register, or not valid on the trading date).
    bool registrationProblemsOnly = false;

    void debug() const;
};

// What is wrong with the ranges of search conditions (a "To" before its "From"), in the search
// screen's words: the amount's error when both are wrong; nothing when both are in order.
std::optional<QString> searchRangeError(const std::optional<ArchivesTradingDate> &tradingDateFrom,
                                        const std::optional<ArchivesTradingDate> &tradingDateTo,
                                        const std::optional<ArchivesMoney> &moneyFrom,
                                        const std::optional<ArchivesMoney> &moneyTo);

} // namespace hozonix
