/*
 * Shows the file dialogs without blocking and gives back the chosen path, or nothing when the user
 * cancels. Callers reach them through a replaceable instance, so another implementation can stand
 * in for the real dialogs.
 */
#include "file_dialogs.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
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

private:
    // Shared end of both dialogs. It takes over the dialog, which deletes itself on closing, so
    // callers must not use the pointer afterwards.
    static QCoro::Task<std::optional<QString>> choose(QFileDialog *dialog)
    {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // A dialog still at the program's working directory opens in the home folder instead.
        if (dialog->directory() == QDir::current())
            dialog->setDirectory(QDir::home());
        // The parent may destroy the dialog while the coroutine waits; the guard then turns null,
        // so it is tested before the dialog is touched.
        QPointer<QFileDialog> guard(dialog);
        dialog->open();
        const int result = co_await qCoro(dialog, &QFileDialog::finished);
        if (!guard || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            co_return std::nullopt;
        co_return dialog->selectedFiles().constFirst();
    }
};

PlatformFileDialogs platformDialogs;
// Borrowed, never deleted here: a replacement must outlive its use.
FileDialogs *current = &platformDialogs;

} // namespace

FileDialogs &FileDialogs::instance()
{
    return *current;
}

void FileDialogs::setInstance(FileDialogs *dialogs)
{
    // Null brings the platform's dialogs back.
    current = dialogs ? dialogs : &platformDialogs;
}

} // namespace hozonix
