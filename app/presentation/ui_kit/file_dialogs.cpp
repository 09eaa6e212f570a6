/*
 * Shows Qt's file dialogs without blocking the event loop. The public methods set up a dialog, and
 * choose or chooseAll opens it, waits for finished, reads the selection and schedules the
 * deletion. A pointer shared by the whole program decides which implementation instance returns.
 */
#include "file_dialogs.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace hozonix {

namespace {

class PlatformFileDialogs final : public FileDialogs
{
public:
    QCoro::Task<std::optional<QString>> saveFileName(QWidget *parent, QString suggestedName,
                                                     QStringList filters) override
    {
        auto *dialog = new QFileDialog(parent);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setNameFilters(filters);
        dialog->selectFile(suggestedName);
        // A name typed without its extension gets the one of the suggested name ("hozonix.bak").
        dialog->setDefaultSuffix(QFileInfo(suggestedName).suffix());
        co_return co_await choose(dialog);
    }

    QCoro::Task<std::optional<QString>> openFileName(QWidget *parent, QStringList filters) override
    {
        auto *dialog = new QFileDialog(parent);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilters(filters);
        co_return co_await choose(dialog);
    }

    QCoro::Task<QStringList> openFileNames(QWidget *parent, QStringList filters) override
    {
        auto *dialog = new QFileDialog(parent);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setNameFilters(filters);
        co_return co_await chooseAll(dialog);
    }

    QCoro::Task<std::optional<QString>> existingFolder(QWidget *parent) override
    {
        auto *dialog = new QFileDialog(parent);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        co_return co_await choose(dialog);
    }

private:
    // The dialog lives until its answer has been read. Deleting it on close would drop the
    // finished signal, which reaches the waiting coroutine only after the events already queued.
    static QCoro::Task<std::optional<QString>> choose(QFileDialog *dialog)
    {
        const QStringList chosen = co_await chooseAll(dialog);
        // Empty after a cancel or when the dialog has gone; constFirst must not be called on an
        // empty list.
        if (chosen.isEmpty())
            co_return std::nullopt;
        co_return chosen.constFirst();
    }

    static QCoro::Task<QStringList> chooseAll(QFileDialog *dialog)
    {
        // A dialog that would start in the program's working directory starts in the user's home
        // instead; another starting folder is kept.
        if (dialog->directory() == QDir::current())
            dialog->setDirectory(QDir::home());
        // The parent owns the dialog and may delete it during the wait. It must not be touched
        // once this pointer is null.
        QPointer<QFileDialog> guard(dialog);
        dialog->open();
        const int result = co_await qCoro(dialog, &QFileDialog::finished);
        if (!guard)
            co_return QStringList();
        // Read before the deletion is scheduled, which happens on a cancel too, so no dialog stays
        // behind with its parent.
        const QStringList chosen = dialog->selectedFiles();
        dialog->deleteLater();
        if (result != QDialog::Accepted)
            co_return QStringList();
        co_return chosen;
    }
};

PlatformFileDialogs platformDialogs;
FileDialogs *current = &platformDialogs;

} // namespace

FileDialogs &FileDialogs::instance()
{
    return *current;
}

// Takes no ownership: a replacement must live until another call swaps it out.
void FileDialogs::setInstance(FileDialogs *dialogs)
{
    current = dialogs ? dialogs : &platformDialogs;
}

} // namespace hozonix
