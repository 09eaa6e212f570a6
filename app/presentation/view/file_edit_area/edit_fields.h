#pragma once

#include "domain/providers/file_information_lists.h"
#include "presentation/forms/archive_fields.h"
#include "presentation/forms/record_text_boxes.h"

class QCheckBox;

namespace hozonix {

class IconMark;

// The fields of the edit screen, on the record of FileInformationUpdateList.
using EditTextBoxItemName = ArchiveTextBox<FileInformationUpdateList, archive_field::ItemName>;
using EditTextBoxSupliersName = ArchiveTextBox<FileInformationUpdateList, archive_field::SupliersName>;
using EditTextBoxTradingDate = ArchiveTradingDateBox<FileInformationUpdateList>;
using EditTextBoxMoney = ArchiveMoneyBox<FileInformationUpdateList>;
using EditTextBoxDenpyoNo = ArchiveTextBox<FileInformationUpdateList, archive_field::DenpyoNo>;
using EditDropDownDocumentType = ArchiveDocumentTypeDropDown<FileInformationUpdateList>;
using EditTextBoxDocumentTypeAppendName = ArchiveTextBox<FileInformationUpdateList, archive_field::DocumentTypeAppendName>;
using EditTextBoxRemarks = ArchiveTextBox<FileInformationUpdateList, archive_field::Remarks>;
using EditTextBoxGroup = GroupNameBox<FileInformationUpdateList>;

// "選択中のファイル名": the document's display file name.
class EditTextBoxOriginalBasename : public ControlledTextBox
{
public:
    explicit EditTextBoxOriginalBasename(FileInformationUpdateList &holder, QWidget *parent = nullptr);
};

// "ごみ箱": moves the document to the trash and back. Always enabled.
class EditCheckboxIsTrash : public QWidget
{
    Q_OBJECT
public:
    explicit EditCheckboxIsTrash(FileInformationUpdateList &holder, QWidget *parent = nullptr);
    bool isTicked() const;

private:
    void show(bool ticked);

    FileInformationUpdateList &m_holder;
    IconMark *m_icon;
    QCheckBox *m_box;
};

} // namespace hozonix
