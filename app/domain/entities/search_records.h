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

// The conditions of a search, as the search screen and the command line give them and the search
// takes them; every condition may be absent but the trash flag. Built with designated initialisers.
struct NewSearchParameter
{
    std::optional<ArchivesTradingDate> tradingDateFrom;
    std::optional<ArchivesTradingDate> tradingDateTo;
    std::optional<ArchivesMoney> moneyFrom;
    std::optional<ArchivesMoney> moneyTo;
    std::optional<ArchivesSuppliersName> suppliersName;
    std::optional<ArchivesItemName> itemName;
    std::optional<GroupName> groupName;
    std::optional<ArchivesRemarks> remarks;
    // 1 searches the trash, 0 the documents in use.
    ElectricFileIsTrash isTrash = ElectricFileIsTrash(0);
    // Searched in the text read from each document's current file.
    std::optional<DocumentContentText> contentText;
    // Only documents whose current file could not be read.
    bool unreadableOnly = false;
    // Only documents whose registration number needs a look (wrong in form, unknown to the held
    // register, or not valid on the trading date).
    bool registrationProblemsOnly = false;

    void debug() const;
};

// What is wrong with the ranges of the conditions (a "To" before its "From"), in the search
// screen's words: the amount's error when both are wrong; nothing when both are in order.
std::optional<QString> searchRangeError(const NewSearchParameter &conditions);

} // namespace hozonix
