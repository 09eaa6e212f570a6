#pragma once

#include "application/use_cases/backup_transfers.h"
#include "presentation/widgets/painted_icon.h"
#include "utilities/secret.h"

#include <QCoroTask>
#include <QWidget>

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
// Executing takes the backup's password (if any) and runs the page's use case, which asks first
// and shows its progress; the page tells the outcome; an error is shown in the "エラー" alert and the
// path stays for another try. The password lives only until the work has ended.
class DataTransferPage : public QWidget
{
    Q_OBJECT
public:
    QCoro::Task<void> onPress();

protected:
    DataTransferPage(DataTransferTexts texts, FileSelectBox *pathBox, QWidget *parent);

    const DataTransferTexts &texts() const { return m_texts; }
    // Places the page's own settings under the path box.
    void addOptions(QWidget *options);
    // Places the page's own further part under the execute button.
    void addBelowAction(QWidget *part);
    // The password for the work on this file (empty for none), or nothing to stop before the
    // question. By default there is none.
    virtual QCoro::Task<std::optional<Secret>> passwordFor(QString path);
    // Runs the page's use case, which asks the page's question first.
    virtual QCoro::Task<TransferOutcome> transfer(UserQuestions &questions, QString path, Secret password) = 0;
    // Called when the work has ended, however it ended.
    virtual void workEnded() {}
    TransferQuestion question() const { return {m_texts.dialogTitle, m_texts.question}; }

private:
    DataTransferTexts m_texts;
    FileSelectBox *m_pathBox;
};

} // namespace hozonix
