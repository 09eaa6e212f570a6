#pragma once

#include "modal_overlay.h"
#include "utilities/dialog_presenter.h"

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace hozonix {

// The white card of a dialog and its buttons, shared by every dialog drawn over the window.
QWidget *makeDialogCard(QWidget *parent, QVBoxLayout **layout);
QPushButton *makeDialogButton(QWidget *card, const QString &label, bool isDefault);

// One of the standard dialogs: an icon, a coloured title, the message and its buttons.
class DialogOverlay : public ModalOverlay
{
    Q_OBJECT
public:
    DialogOverlay(QWidget *window, const DialogRequest &request);

Q_SIGNALS:
    void answered(hozonix::DialogAnswer answer);

protected:
    void dismiss() override { answer(DialogAnswer::dismissed); }

private:
    QWidget *buildCard(const DialogRequest &request);
    void addButton(QWidget *card, QHBoxLayout *row, const QString &label, DialogAnswer answer, bool isDefault);
    void answer(DialogAnswer answer);
};

} // namespace hozonix
