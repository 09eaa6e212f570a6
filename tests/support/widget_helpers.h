#pragma once

#include "presentation/ui_kit/dialog_overlay.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace hozonix::test {

// The dialog standing on top in the window, if any.
inline DialogOverlay *openDialog(QWidget *window)
{
    const auto overlays = window->findChildren<DialogOverlay *>(Qt::FindDirectChildrenOnly);
    return overlays.isEmpty() ? nullptr : overlays.constLast();
}

inline QString dialogText(DialogOverlay *overlay, const QString &part)
{
    return overlay->findChild<QLabel *>(part)->text();
}

// Whether the widget, or one of its parents below `within`, was hidden by the program. A widget a
// layout has just taken is not shown until the next turn of the event loop, but it is not hidden.
inline bool hiddenBelow(const QWidget *widget, const QWidget *within)
{
    for (const QWidget *w = widget; w && w != within; w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden))
            return true;
    }
    return false;
}

// The button with this text under the widget that the program has not hidden.
inline QPushButton *buttonWithText(QWidget *parent, const QString &text)
{
    const auto buttons = parent->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == text && !hiddenBelow(button, parent))
            return button;
    }
    return nullptr;
}

// Sends text to a widget key by key, Japanese included (QTest::keyClicks takes Latin-1 only).
inline void sendText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Types text into a widget as the user does after clicking into it.
inline void typeText(QWidget *widget, const QString &text)
{
    widget->setFocus();
    sendText(widget, text);
}

// Drops files on a widget as a file manager does: the drag enters, then the files drop.
inline void dropFiles(QWidget *target, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
}

// Every message the window shows: its dialogs ("title: message"), the main list's own message and
// the fields' errors.
inline QStringList shownMessages(QWidget *window)
{
    QStringList messages;
    for (DialogOverlay *overlay : window->findChildren<DialogOverlay *>())
        messages << dialogText(overlay, QStringLiteral("dialogTitle")) + QStringLiteral(": ")
                + dialogText(overlay, QStringLiteral("dialogMessage"));
    for (const QString &name : {QStringLiteral("listError"), QStringLiteral("fieldError")})
        for (QLabel *label : window->findChildren<QLabel *>(name))
            if (label->isVisible())
                messages << label->text();
    return messages;
}

// Clicks a button of the dialog on top and waits until that dialog has gone.
inline bool answerDialog(QWidget *window, const QString &button)
{
    DialogOverlay *overlay = openDialog(window);
    if (!overlay || !buttonWithText(overlay, button))
        return false;
    QPointer<DialogOverlay> watched(overlay);
    QTest::mouseClick(buttonWithText(overlay, button), Qt::LeftButton);
    return QTest::qWaitFor([&] { return !watched; });
}

// The real file dialog on screen, if one is open.
inline QFileDialog *visibleFileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Answers the real file dialog as a user does: puts the path into its name box (as a paste
// would, without the completer's pop-up) and presses its accept button, or, without a path,
// presses its cancel button.
inline void answerFileDialog(QFileDialog *dialog, const std::optional<QString> &path)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    if (!path) {
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        return;
    }
    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(*path);
    const bool saving = dialog->acceptMode() == QFileDialog::AcceptSave;
    QTest::mouseClick(buttons->button(saving ? QDialogButtonBox::Save : QDialogButtonBox::Open), Qt::LeftButton);
}

} // namespace hozonix::test
