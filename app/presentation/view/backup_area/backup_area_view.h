#pragma once

#include "presentation/view/component/common/data_transfer_page.h"

namespace hozonix {

// Writes all data into one backup file.
class BackupAreaView : public DataTransferPage
{
    Q_OBJECT
public:
    explicit BackupAreaView(QWidget *parent = nullptr);
};

} // namespace hozonix
