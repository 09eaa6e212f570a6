#pragma once

#include "utilities/transfer_progress.h"

#include <QProgressDialog>

namespace hozonix {

// Shows how far a backup or restore has got: files and bytes done. Window-modal, without a
// cancel button; it closes itself when destroyed.
class TransferProgressDialog : public QProgressDialog
{
    Q_OBJECT
public:
    TransferProgressDialog(const QString &title, QWidget *parent);

    // A callback for the data thread; it hands the figures over to this dialog a few times a
    // second and does nothing once the dialog is gone.
    ProgressCallback reporter();

private:
    void display(const TransferProgress &progress);

    QString m_title;
};

} // namespace hozonix
