/*
 * Answers a use case's questions by passing each to a dialog over the screen and turning the
 * outcome into a plain value. The screen is watched, not owned: each question checks it before
 * asking and again after the wait. Since that second check reads a member, this object must
 * outlive the questions it has asked.
 */
#include "dialog_questions.h"

#include "file_dialogs.h"
#include "dialogs.h"
#include "field_overlay.h"
#include "transfer_progress_dialog.h"

namespace hozonix {

namespace {

class ProgressDialogShown : public UserQuestions::Progress
{
public:
    // A null dialog is allowed and makes a progress that shows nothing.
    explicit ProgressDialogShown(TransferProgressDialog *dialog)
        : m_dialog(dialog)
    {
        if (m_dialog)
            m_dialog->show();
    }
    // Dropping the progress closes its dialog. If the window has already deleted it, the pointer
    // is null and the delete does nothing.
    ~ProgressDialogShown() override { delete m_dialog.data(); }

    ProgressCallback reporter() override
    {
        // Without a dialog the caller still gets a callback it can call, one that ignores the
        // reports.
        return m_dialog ? m_dialog->reporter() : ProgressCallback([](const TransferProgress &) {});
    }

private:
    QPointer<TransferProgressDialog> m_dialog;
};

} // namespace

QCoro::Task<bool> DialogQuestions::confirm(QString title, QString question)
{
    if (!m_screen)
        co_return false;
    auto asking = Dialogs::yesNoDialog(question, m_screen, title);
    const std::optional<bool> answer = co_await std::move(asking);
    // Only a "yes" given while the screen still exists counts; a dismissed dialog gives nullopt,
    // which does not equal true.
    co_return m_screen && answer == true;
}

QCoro::Task<std::optional<QString>> DialogQuestions::chooseSavePath(QString suggestedName, QStringList filters)
{
    if (!m_screen)
        co_return std::nullopt;
    auto choosing = FileDialogs::instance().saveFileName(m_screen, suggestedName, filters);
    std::optional<QString> path = co_await std::move(choosing);
    // A path chosen after the screen has closed is dropped, as if the user had cancelled.
    if (!m_screen)
        co_return std::nullopt;
    co_return path;
}

QCoro::Task<std::optional<Secret>> DialogQuestions::askPassword(QString title, bool again)
{
    if (!m_screen)
        co_return std::nullopt;
    auto asking = PasswordOverlay::ask(m_screen, title, again);
    std::optional<Secret> password = co_await std::move(asking);
    if (!m_screen)
        co_return std::nullopt;
    co_return password;
}

std::unique_ptr<UserQuestions::Progress> DialogQuestions::showProgress(QString title)
{
    return std::make_unique<ProgressDialogShown>(m_screen ? new TransferProgressDialog(title, m_screen->window()) : nullptr);
}

} // namespace hozonix
