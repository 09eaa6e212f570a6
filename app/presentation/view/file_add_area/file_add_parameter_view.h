#pragma once

#include "add_fields.h"
#include "presentation/forms/archive_tabs_panel.h"

namespace hozonix {

struct AddFields
{
    using ItemName = AddTextBoxItemName;
    using SupliersName = AddTextBoxSupliersName;
    using TradingDate = AddTextBoxTradingDate;
    using Money = AddTextBoxMoney;
    using DenpyoNo = AddTextBoxDenpyoNo;
    using DocumentType = AddDropDownDocumentType;
    using DocumentTypeAppendName = AddTextBoxDocumentTypeAppendName;
    using Remarks = AddTextBoxRemarks;
};

// The information tabs of the registration screen: enabled once a file has been chosen.
class FileAddParameterView : public ArchiveTabsPanel<RegistrationForm, AddFields>
{
    Q_OBJECT
public:
    FileAddParameterView(RegistrationForm &form, QWidget *parent = nullptr);

    // A smaller heading, for the narrower column beside the pending list.
    void setCompactHeading(bool compact);

protected:
    bool isInputEnabled() override;
    // The supplier list belongs to the data in use: data of a newer program are refused.
    QCoro::Task<void> beforeSupplierChoice() override;
};

} // namespace hozonix
