#pragma once

#include "presentation/forms/archive_tabs_panel.h"

namespace hozonix {

// The information tabs of the registration screen: enabled once a file has been chosen.
class FileAddParameterView : public ArchiveTabsPanel<RegistrationForm>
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
