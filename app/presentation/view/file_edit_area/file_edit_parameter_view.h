#pragma once

#include "edit_fields.h"
#include "presentation/forms/archive_tabs_panel.h"

namespace hozonix {

struct EditFields
{
    using ItemName = EditTextBoxItemName;
    using SupliersName = EditTextBoxSupliersName;
    using TradingDate = EditTextBoxTradingDate;
    using Money = EditTextBoxMoney;
    using DenpyoNo = EditTextBoxDenpyoNo;
    using DocumentType = EditDropDownDocumentType;
    using DocumentTypeAppendName = EditTextBoxDocumentTypeAppendName;
    using Remarks = EditTextBoxRemarks;
};

// The information tabs of the edit screen: a document in the trash cannot be edited.
class FileEditParameterView : public ArchiveTabsPanel<EditForm, EditFields>
{
    Q_OBJECT
public:
    FileEditParameterView(EditForm &form, QWidget *parent = nullptr);

protected:
    bool isInputEnabled() override;
    QCoro::Task<void> beforeSupplierChoice() override;
};

} // namespace hozonix
