#pragma once

#include "domain/providers/file_information_lists.h"
#include "presentation/forms/archive_fields.h"
#include "presentation/forms/record_text_boxes.h"

namespace hozonix {

// The fields of the registration screen, on the record of FileInformationCreateList.
using AddTextBoxItemName = ArchiveTextBox<FileInformationCreateList, archive_field::ItemName>;
using AddTextBoxSupliersName = ArchiveTextBox<FileInformationCreateList, archive_field::SupliersName>;
using AddTextBoxTradingDate = ArchiveTradingDateBox<FileInformationCreateList>;
using AddTextBoxMoney = ArchiveMoneyBox<FileInformationCreateList>;
using AddTextBoxDenpyoNo = ArchiveTextBox<FileInformationCreateList, archive_field::DenpyoNo>;
using AddDropDownDocumentType = ArchiveDocumentTypeDropDown<FileInformationCreateList>;
using AddTextBoxDocumentTypeAppendName = ArchiveTextBox<FileInformationCreateList, archive_field::DocumentTypeAppendName>;
using AddTextBoxRemarks = ArchiveTextBox<FileInformationCreateList, archive_field::Remarks>;
using AddTextBoxGroup = GroupNameBox<FileInformationCreateList>;

// "選択中のファイル名": the name of the chosen file.
class AddTextBoxOriginalBasename : public ControlledTextBox
{
public:
    explicit AddTextBoxOriginalBasename(FileInformationCreateList &holder, QWidget *parent = nullptr);
};

} // namespace hozonix
