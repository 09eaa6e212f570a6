/*
 * Builds the card of a standard dialog and turns its buttons into an answer. DialogOverlay picks
 * an icon and colour for the request's kind, fills a DialogCard with them and passes it to
 * present. A click on a button, like dismiss, ends in answer, which emits answered and then
 * finishes the overlay.
 */
#include "dialog_overlay.h"

#include "design_scale.h"
#include "palette.h"
#include "presentation/widgets/icon_mark.h"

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

// A notice leaves the switch for the return below it, which also covers a value outside the enum.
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

DialogCard::DialogCard(QWidget *parent, IconShape icon, const QColor &color, const QString &title,
                       const QString &message)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_buttons(new QHBoxLayout)
{
    setObjectName(u"dialogCard"_s);
    // The id selector keeps these rules off the labels and buttons inside the card.
    scaled::setStyleSheet(this, u"#dialogCard { background: white; border-radius: 8px; }"_s);
    scaled::setMinimumWidth(this, 420);
    scaled::setMaximumWidth(this, 640);
    scaled::setContentsMargins(m_layout, 28, 24, 28, 20);
    scaled::setSpacing(m_layout, 14);

    m_layout->addWidget(new IconMark(icon, color, 50, this), 0, Qt::AlignHCenter);

    auto *heading = new QLabel(title, this);
    heading->setObjectName(u"dialogTitle"_s);
    heading->setAlignment(Qt::AlignCenter);
    scaled::setStyleSheet(heading, u"font-size: 20px; font-weight: bold; color: %1;"_s.arg(color.name()));
    m_layout->addWidget(heading);

    auto *text = new QLabel(message, this);
    text->setObjectName(u"dialogMessage"_s);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scaled::setStyleSheet(text, u"font-size: 15px; color: %1;"_s.arg(palette::text.name()));
    m_layout->addWidget(text);

    scaled::setSpacing(m_buttons, 16);
    // The buttons go between these two stretches, which keeps the row centred.
    m_buttons->addStretch();
    m_buttons->addStretch();
    // The spacing and the button row must stay the last two items, because addContent counts back
    // from the end.
    scaled::addSpacing(m_layout, 6);
    m_layout->addLayout(m_buttons);
}

// A new card has five items (icon, title, message, spacing, buttons), so the first content goes in
// at index 3, right under the message, and the next at 4, below the first.
void DialogCard::addContent(QWidget *content)
{
    content->setParent(this);
    m_layout->insertWidget(m_layout->count() - 2, content); // above the spacing and the buttons
}

QPushButton *DialogCard::addButton(const QString &label, bool isDefault)
{
    auto *button = new QPushButton(label, this);
    button->setObjectName(isDefault ? u"defaultButton"_s : u"otherButton"_s);
    scaled::setMinimumSize(button, 110, 36);
    button->setCursor(Qt::PointingHandCursor);
    // The lengths are design units; the 1px border passes through DesignScale::line and so never
    // drops below one pixel.
    scaled::setStyleSheet(button, isDefault ? u"QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                      " font-size: 14px; } QPushButton:focus { background: %2; }"_s
                                          .arg(palette::primary.name(), palette::primaryDark.name())
                                    : u"QPushButton { background: white; color: %1; border: 1px solid %1;"
                                      " border-radius: 4px; font-size: 14px; }"_s.arg(palette::primary.name()));
    // Goes in before the closing stretch: the first button gets index 1, the second index 2, so
    // they stand from left to right in the order of the calls.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    return button;
}

DialogOverlay::DialogOverlay(QWidget *window, const DialogRequest &request)
    : ModalOverlay(window)
{
    setObjectName(u"dialogOverlay"_s);
    const KindLook look = lookOf(request.kind);
    auto *card = new DialogCard(this, look.icon, look.color, request.title, request.message);
    if (request.kind == DialogKind::yesNo) {
        addButton(card, u"いいえ"_s, DialogAnswer::no, false);
        addButton(card, u"はい"_s, DialogAnswer::yes, true);
    } else {
        addButton(card, u"OK"_s, DialogAnswer::ok, true);
    }
    present(card);
}

// The captured `answer` hides the method of that name, hence `this->answer` in the lambda.
void DialogOverlay::addButton(DialogCard *card, const QString &label, DialogAnswer answer, bool isDefault)
{
    connect(card->addButton(label, isDefault), &QPushButton::clicked, this, [this, answer] { this->answer(answer); });
}

// Once the overlay is finished, a further click or dismissal emits nothing. Listeners hear the
// answer before finish is called.
void DialogOverlay::answer(DialogAnswer answer)
{
    if (isFinished())
        return;
    Q_EMIT answered(answer);
    finish();
}

} // namespace hozonix
