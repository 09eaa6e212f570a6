#pragma once

#include "presentation/forms/archive_fields.h"
#include "presentation/forms/record_form.h"

class QCheckBox;

namespace hozonix {

class IconMark;

// The fields of the edit screen, on its EditForm.
using EditTextBoxItemName = ArchiveTextBox<EditForm, archive_field::ItemName>;
using EditTextBoxSupliersName = ArchiveTextBox<EditForm, archive_field::SupliersName>;
using EditTextBoxTradingDate = ArchiveTradingDateBox<EditForm>;
using EditTextBoxMoney = ArchiveMoneyBox<EditForm>;
using EditTextBoxDenpyoNo = ArchiveTextBox<EditForm, archive_field::DenpyoNo>;
using EditDropDownDocumentType = ArchiveDocumentTypeDropDown<EditForm>;
using EditTextBoxDocumentTypeAppendName = ArchiveTextBox<EditForm, archive_field::DocumentTypeAppendName>;
using EditTextBoxRemarks = ArchiveTextBox<EditForm, archive_field::Remarks>;

// "ごみ箱": moves the document to the trash and back. Always enabled.
class EditCheckboxIsTrash : public QWidget
{
    Q_OBJECT
public:
    explicit EditCheckboxIsTrash(EditForm &form, QWidget *parent = nullptr);
    bool isTicked() const;
    // Shows the record's trash flag.
    void showRecord();

private:
    void show(bool ticked);

    EditForm &m_form;
    IconMark *m_icon;
    QCheckBox *m_box;
};

} // namespace hozonix
