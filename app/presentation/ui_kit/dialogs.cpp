/*
 * Sends each standard dialog and snack bar through one replaceable presenter. The functions differ
 * in what they do with the answer: drop it, wait for it, or map it to a yes or no.
 */
#include "dialogs.h"

#include "application/use_cases/current_database.h"
#include "dialog_overlay.h"
#include "snack_bar.h"

#include <QCoroSignal>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

class OverlayDialogPresenter final : public DialogPresenter
{
public:
    QCoro::Task<DialogAnswer> present(DialogRequest request) override
    {
        QWidget *window = ModalOverlay::windowFor(request.context);
        if (!window)
            co_return DialogAnswer::dismissed;
        auto *overlay = new DialogOverlay(window, request);
        // The request is taken by value, so its strings live in the coroutine until the overlay is
        // answered.
        co_return co_await qCoro(overlay, &DialogOverlay::answered);
    }

    void showSnackBar(QWidget *context, const QString &message) override
    {
        if (QWidget *window = ModalOverlay::windowFor(context))
            SnackBar::show(window, message);
    }
};

OverlayDialogPresenter overlayPresenter;
// Never null: it starts at the built-in presenter, and setPresenter() puts that back when given
// nullptr.
DialogPresenter *presenter = &overlayPresenter;

} // namespace

void Dialogs::alertDialog(const QString &message, QWidget *context, const QString &title)
{
    // The returned task is dropped on purpose: a QCoro task starts when called and runs on without
    // its handle. The braces follow the request's field order, so the title comes before the
    // message here.
    presenter->present({DialogKind::alert, title, message, context});
}

QCoro::Task<void> Dialogs::alertDialogFuture(QWidget *context)
{
    auto shown = presenter->present({DialogKind::alert, u"バージョン"_s, newerDatabaseMessage, context});
    co_await std::move(shown);
}

QCoro::Task<std::optional<bool>> Dialogs::yesNoDialog(const QString &message, QWidget *context, const QString &title)
{
    auto shown = presenter->present({DialogKind::yesNo, title, message, context});
    const DialogAnswer answer = co_await std::move(shown);
    switch (answer) {
    case DialogAnswer::yes:
        co_return true;
    case DialogAnswer::no:
        co_return false;
    // Any other answer becomes nullopt, so callers must not read a missing value as "いいえ".
    default:
        co_return std::nullopt;
    }
}

QCoro::Task<void> Dialogs::noticeDialog(const QString &message, QWidget *context, const QString &title)
{
    auto shown = presenter->present({DialogKind::notice, title, message, context});
    co_await std::move(shown);
}

void Dialogs::showSnackBar(QWidget *context, const QString &message)
{
    presenter->showSnackBar(context, message);
}

void Dialogs::setPresenter(DialogPresenter *replacement)
{
    // The replacement is not owned; it must outlive its use here.
    presenter = replacement ? replacement : &overlayPresenter;
}

} // namespace hozonix
