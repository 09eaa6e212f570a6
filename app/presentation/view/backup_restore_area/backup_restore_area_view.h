#pragma once

#include "presentation/view/component/common/data_transfer_page.h"

namespace hozonix {

// Replaces all data with those of a backup file.
class BackupRestoreAreaView : public DataTransferPage
{
    Q_OBJECT
public:
    explicit BackupRestoreAreaView(QWidget *parent = nullptr);
};

} // namespace hozonix
