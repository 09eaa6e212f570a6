/*
 * Builds a dialog card over a window and turns the way the user leaves it into one answered
 * signal. The request's kind picks the icon, the title colour and the buttons. Button clicks and
 * dismiss() meet in answer(), which emits once and then finishes the overlay. The card and button
 * makers are free functions, so a change to their sizes or styles also reaches the other dialogs
 * that use them.
 */
#include "dialog_overlay.h"

#include "design_scale.h"
#include "icon_mark.h"
#include "palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

struct KindLook
{
    IconShape icon;
    QColor color;
};

// Notice breaks out of the switch to the return below it, so a value outside the enum's names also
// gets the information look instead of running off the end.
KindLook lookOf(DialogKind kind)
{
    switch (kind) {
    case DialogKind::alert:
        return {IconShape::warning, palette::alert};
    case DialogKind::yesNo:
        return {IconShape::question, palette::question};
    case DialogKind::notice:
        break;
    }
    return {IconShape::information, palette::notice};
}

} // namespace

// Gives back two things: the card, owned by `parent`, and through `layout` the card's own vertical
// layout for the caller to fill. `layout` is written without a check, so it must point to a real
// pointer.
QWidget *makeDialogCard(QWidget *parent, QVBoxLayout **layout)
{
    auto *card = new QWidget(parent);
    card->setObjectName(u"dialogCard"_s);
    // The selector names the card, which keeps the white background and round corners from
    // cascading to the labels and buttons inside it.
    scaled::setStyleSheet(card, u"#dialogCard { background: white; border-radius: 8px; }"_s);
    scaled::setMinimumWidth(card, 420);
    scaled::setMaximumWidth(card, 640);
    *layout = new QVBoxLayout(card);
    scaled::setContentsMargins(*layout, 28, 24, 28, 20);
    scaled::setSpacing(*layout, 14);
    return card;
}

QPushButton *makeDialogButton(QWidget *card, const QString &label, bool isDefault)
{
    auto *button = new QPushButton(label, card);
    button->setObjectName(isDefault ? u"defaultButton"_s : u"otherButton"_s);
    scaled::setMinimumSize(button, 110, 36);
    button->setCursor(Qt::PointingHandCursor);
    scaled::setStyleSheet(button, isDefault ? u"QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                      " font-size: 14px; } QPushButton:focus { background: %2; }"_s
                                          .arg(palette::primary.name(), palette::primaryDark.name())
                                    : u"QPushButton { background: white; color: %1; border: 1px solid %1;"
                                      " border-radius: 4px; font-size: 14px; }"_s.arg(palette::primary.name()));
    return button;
}

DialogOverlay::DialogOverlay(QWidget *window, const DialogRequest &request)
    : ModalOverlay(window)
{
    setObjectName(u"dialogOverlay"_s);
    present(buildCard(request));
}

QWidget *DialogOverlay::buildCard(const DialogRequest &request)
{
    const KindLook look = lookOf(request.kind);
    QVBoxLayout *layout = nullptr;
    QWidget *card = makeDialogCard(this, &layout);

    layout->addWidget(new IconMark(look.icon, look.color, 50, card), 0, Qt::AlignHCenter);

    auto *title = new QLabel(request.title, card);
    title->setObjectName(u"dialogTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    scaled::setStyleSheet(title, u"font-size: 20px; font-weight: bold; color: %1;"_s.arg(look.color.name()));
    layout->addWidget(title);

    auto *message = new QLabel(request.message, card);
    message->setObjectName(u"dialogMessage"_s);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scaled::setStyleSheet(message, u"font-size: 15px; color: %1;"_s.arg(palette::text.name()));
    layout->addWidget(message);

    auto *buttons = new QHBoxLayout;
    scaled::setSpacing(buttons, 16);
    buttons->addStretch();
    if (request.kind == DialogKind::yesNo) {
        addButton(card, buttons, u"いいえ"_s, DialogAnswer::no, false);
        addButton(card, buttons, u"はい"_s, DialogAnswer::yes, true);
    } else {
        addButton(card, buttons, u"OK"_s, DialogAnswer::ok, true);
    }
    buttons->addStretch();
    scaled::addSpacing(layout, 6);
    layout->addLayout(buttons);
    return card;
}

void DialogOverlay::addButton(QWidget *card, QHBoxLayout *row, const QString &label, DialogAnswer answer, bool isDefault)
{
    QPushButton *button = makeDialogButton(card, label, isDefault);
    // Inside the lambda the captured value hides the method of the same name, so the call needs
    // `this->`.
    connect(button, &QPushButton::clicked, this, [this, answer] { this->answer(answer); });
    row->addWidget(button);
}

void DialogOverlay::answer(DialogAnswer answer)
{
    // The first answer wins: a second click or a dismissal after a button would otherwise emit
    // again for the same question.
    if (isFinished())
        return;
    Q_EMIT answered(answer);
    finish();
}

} // namespace hozonix
