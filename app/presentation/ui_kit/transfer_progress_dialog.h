#pragma once

#include "utilities/transfer_progress.h"

#include <QProgressDialog>

#include <functional>

namespace hozonix {

// Shows how far a backup or restore has got: files and bytes done. Window-modal, and without a
// cancel button unless the work can stop halfway: neither Escape nor the window's close button
// takes it away halfway, only its destruction when the work has ended.
class TransferProgressDialog : public QProgressDialog
{
    Q_OBJECT
public:
    TransferProgressDialog(const QString &title, QWidget *parent);

    // A callback for the data thread; it hands the figures over to this dialog a few times a
    // second and does nothing once the dialog is gone.
    ProgressCallback reporter();
    // Shows "キャンセル"; a press asks the work to stop (once) and says so until it has.
    void allowCancel(std::function<void()> stop);

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void display(const TransferProgress &progress);

    QString m_title;
    bool m_stopping = false;
};

} // namespace hozonix
