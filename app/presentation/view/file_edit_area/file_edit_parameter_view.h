#pragma once

#include "presentation/forms/archive_tabs_panel.h"

namespace hozonix {

// The information tabs of the edit screen: a document in the trash cannot be edited.
class FileEditParameterView : public ArchiveTabsPanel<EditForm>
{
    Q_OBJECT
public:
    FileEditParameterView(EditForm &form, QWidget *parent = nullptr);

protected:
    bool isInputEnabled() override;
    QCoro::Task<void> beforeSupplierChoice() override;
};

} // namespace hozonix
