#pragma once

#include "dialog_presenter.h"

#include <QCoroTask>

#include <optional>

namespace hozonix {

// The standard dialogs through which every screen talks to the user.
class Dialogs
{
public:
    // Shows the alert and returns at once; the alert stays until the user closes it.
    static void alertDialog(const QString &message, QWidget *context, const QString &title);
    // The version alert ("バージョン"); returns once it is closed.
    static QCoro::Task<void> alertDialogFuture(QWidget *context);
    // true for "はい", false for "いいえ", nothing when dismissed some other way.
    static QCoro::Task<std::optional<bool>> yesNoDialog(const QString &message, QWidget *context, const QString &title);
    static QCoro::Task<void> noticeDialog(const QString &message, QWidget *context, const QString &title);
    static void showSnackBar(QWidget *context, const QString &message);

    // Replaces the presenter for the rest of the run; nullptr brings back the real one.
    static void setPresenter(DialogPresenter *presenter);
};

} // namespace hozonix
