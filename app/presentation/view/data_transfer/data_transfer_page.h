#pragma once

#include "presentation/widgets/painted_icon.h"
#include "utilities/secret.h"
#include "utilities/transfer_progress.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace hozonix {

class FileSelectBox;

// The texts of one page of the backup family.
struct DataTransferTexts
{
    IconShape icon;
    QString heading;      // " バックアップ"
    QString instruction;  // shown under the heading
    QString actionLabel;  // the execute button
    QString dialogTitle;  // title of its confirmation, notice and refusal
    QString question;     // the confirmation
    QString doneMessage;  // the notice after success
    QString refusedMessage; // the alert when the data are too new
    const char *logName;  // the page's name in debug lines
};

// A page that writes or reads one backup file: heading, instruction, path box, execute button.
// Executing takes the backup's password (if any), asks first, runs the work on the data thread
// with a progress dialog, and tells the outcome; an error is shown in the "エラー" alert and the
// path stays for another try. The password lives only until the work has ended.
class DataTransferPage : public QWidget
{
    Q_OBJECT
public:
    // The work: given the path, the password (empty for none) and a progress callback, true when
    // done, false when refused.
    using Work = std::function<bool(const QString &, const Secret &, const ProgressCallback &)>;
    // Housekeeping queued on the data thread after the work succeeded (may be empty).
    using Cleanup = std::function<void()>;

    QCoro::Task<void> onPress();

protected:
    DataTransferPage(DataTransferTexts texts, FileSelectBox *pathBox, Work work, Cleanup cleanup, QWidget *parent);

    const DataTransferTexts &texts() const { return m_texts; }
    // Places the page's own settings under the path box.
    void addOptions(QWidget *options);
    // The password for the work on this file (empty for none), or nothing to stop before the
    // question. By default there is none.
    virtual QCoro::Task<std::optional<Secret>> passwordFor(QString path);
    // Called when the work has ended, however it ended.
    virtual void workEnded() {}

private:
    static QCoro::Task<void> startCleanup(Cleanup cleanup, QString logName);

    DataTransferTexts m_texts;
    FileSelectBox *m_pathBox;
    Work m_work;
    Cleanup m_cleanup;
};

} // namespace hozonix
