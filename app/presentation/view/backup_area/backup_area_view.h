#pragma once

#include "presentation/view/data_transfer/data_transfer_page.h"

namespace hozonix {

class BackupPasswordBox;

// Writes all data into one backup file, protected by a password when the user asks for it.
class BackupAreaView : public DataTransferPage
{
    Q_OBJECT
public:
    explicit BackupAreaView(QWidget *parent = nullptr);

protected:
    QCoro::Task<std::optional<Secret>> passwordFor(QString path) override;
    QCoro::Task<TransferOutcome> transfer(UserQuestions &questions, QString path, Secret password) override;
    void workEnded() override;

private:
    BackupPasswordBox *m_passwordBox;
};

} // namespace hozonix
