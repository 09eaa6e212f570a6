#pragma once

#include "dialog_presenter.h"
#include "modal_overlay.h"
#include "presentation/widgets/painted_icon.h"

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace hozonix {

// The white card of every dialog drawn over the window: an icon, a coloured title ("dialogTitle"),
// the message ("dialogMessage"), what the dialog adds under it, and a centred row of buttons.
class DialogCard : public QWidget
{
    Q_OBJECT
public:
    DialogCard(QWidget *parent, IconShape icon, const QColor &color, const QString &title, const QString &message);

    // Adds a widget under the message.
    void addContent(QWidget *content);
    // Adds a button at the end of the row; the default one ("defaultButton") is filled.
    QPushButton *addButton(const QString &label, bool isDefault);

private:
    QVBoxLayout *m_layout;
    QHBoxLayout *m_buttons;
};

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
    void addButton(DialogCard *card, const QString &label, DialogAnswer answer, bool isDefault);
    void answer(DialogAnswer answer);
};

} // namespace hozonix
