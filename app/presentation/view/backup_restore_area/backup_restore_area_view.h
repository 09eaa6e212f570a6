#pragma once

#include "presentation/view/data_transfer/data_transfer_page.h"

namespace hozonix {

class KeptDataLine;

// Replaces all data with those of a backup file; a protected one is opened with its password.
// What the last restore replaced is told under the button, and "リストアを取り消す" brings it back.
class BackupRestoreAreaView : public DataTransferPage
{
    Q_OBJECT
public:
    explicit BackupRestoreAreaView(QWidget *parent = nullptr);

    QCoro::Task<void> undoRestore();

protected:
    QCoro::Task<std::optional<Secret>> passwordFor(QString path) override;
    QCoro::Task<TransferOutcome> transfer(UserQuestions &questions, QString path, Secret password) override;
    void workEnded() override;

private:
    QCoro::Task<void> showKeptData();

    KeptDataLine *m_keptLine;
    QPushButton *m_undoButton;
};

} // namespace hozonix
