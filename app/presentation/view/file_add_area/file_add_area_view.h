#pragma once

#include "presentation/forms/record_form.h"
#include "presentation/ui_kit/full_page.h"
#include "utilities/reading_runner.h"

#include <QCoroTask>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace hozonix {

class ChosenFileNameBox;
class DocumentFrame;
class FileAddParameterView;
class GroupRow;
class PendingListPanel;

// Registering new documents: drop a file, see it, put it into a group, fill the information tabs
// and register. Several files or a folder (and the intake folder) fill the pending list beside the
// form: choosing one shows it with what was read from it, registering it moves on to the next.
// Everything entered lives in the screen's registration form; what was entered for another pending
// document waits in the list.
class FileAddAreaView : public FullPage
{
    Q_OBJECT
public:
    explicit FileAddAreaView(QWidget *parent = nullptr);
    ~FileAddAreaView() override;

    // One file goes into the form; several files or folders join the pending list.
    QCoro::Task<void> dropFiles(QStringList paths);
    void cancel();
    // The record being registered, which lives as long as the screen.
    RegistrationForm &form() { return m_form; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // "ファイルと情報の登録": the document shown, alone or from the pending list.
    QCoro::Task<void> registerShown();
    void redraw();
    void showPreview();
    bool fileChosen() const;
    // Reads the chosen file and fills the empty fields of the first tab with what it suggests,
    // while the user may go on typing.
    QCoro::Task<void> suggestFromDocument(QString path);

    void listFiles(const QStringList &paths);
    void showPendingList();
    void hidePendingList();
    // What was entered for the shown pending document stays with it in the list.
    void keepDraft();
    // Shows the pending document in the form, keeping what was entered for the one shown before.
    void choosePending(const QString &path);
    void showReadingState(const QString &path);
    // Where the shown document came from when it came in a mail, and "メールも保存" for an attachment.
    void showMailOrigin(const QString &path);
    void pendingDocumentRead(const QString &path);
    void pendingDocumentsAdded();
    // The shown pending document left the list: the next one, or an empty form.
    void pendingDocumentsRemoved();
    void excludePending(const QString &path);
    QCoro::Task<void> registerPending();
    QCoro::Task<void> registerSingle();

    RegistrationForm m_form;
    DocumentFrame *m_preview;
    QLabel *m_readingState;
    QLabel *m_mailOrigin;
    QCheckBox *m_keepMail;
    ChosenFileNameBox *m_fileName;
    GroupRow *m_group;
    QPushButton *m_register;
    FileAddParameterView *m_tabs;
    PendingListPanel *m_pendingPanel;
    QHBoxLayout *m_columns;
    // The pending document in the form; empty while one file is registered on its own.
    QString m_shownPending;
    // The reading of the file chosen last, which gives way when another is chosen or dropped.
    ReadingTurn m_suggestionTurn;
    bool m_busy = false;
};

} // namespace hozonix
