#pragma once

#include "presentation/view/data_transfer/data_transfer_page.h"

namespace hozonix {

// Replaces all data with those of a backup file; a protected one is opened with its password.
class BackupRestoreAreaView : public DataTransferPage
{
    Q_OBJECT
public:
    explicit BackupRestoreAreaView(QWidget *parent = nullptr);

protected:
    QCoro::Task<std::optional<Secret>> passwordFor(QString path) override;
    QCoro::Task<TransferOutcome> transfer(UserQuestions &questions, QString path, Secret password) override;
};

} // namespace hozonix
