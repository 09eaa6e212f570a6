#include "dialog_overlay.h"

#include "painted_icon.h"
#include "palette.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

struct KindLook
{
    IconShape icon;
    QColor color;
};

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

bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

QWidget *DialogOverlay::windowFor(QWidget *context)
{
    if (context)
        return context->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *candidate : windows) {
        if (candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

DialogOverlay::DialogOverlay(QWidget *window, const DialogRequest &request)
    : QWidget(window)
    , m_window(window)
{
    setObjectName(u"dialogOverlay"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(window->rect());

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_card = buildCard(request);
    row->addWidget(m_card);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();

    window->installEventFilter(this);
    qApp->installEventFilter(this);
    show();
    raise();
    if (auto *defaultButton = findChild<QPushButton *>(u"defaultButton"_s))
        defaultButton->setFocus();
}

DialogOverlay::~DialogOverlay()
{
    qApp->removeEventFilter(this);
}

QWidget *DialogOverlay::buildCard(const DialogRequest &request)
{
    const KindLook look = lookOf(request.kind);
    auto *card = new QWidget(this);
    card->setObjectName(u"dialogCard"_s);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(u"#dialogCard { background: white; border-radius: 8px; }"_s);
    card->setMinimumWidth(420);
    card->setMaximumWidth(640);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    card->setGraphicsEffect(shadow);

    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(14);

    auto *icon = new QLabel(card);
    icon->setPixmap(paintedPixmap(look.icon, look.color, 50, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto *title = new QLabel(request.title, card);
    title->setObjectName(u"dialogTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(u"font-size: 20px; font-weight: bold; color: %1;"_s.arg(look.color.name()));
    layout->addWidget(title);

    auto *message = new QLabel(request.message, card);
    message->setObjectName(u"dialogMessage"_s);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message->setStyleSheet(u"font-size: 15px; color: %1;"_s.arg(palette::text.name()));
    layout->addWidget(message);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch();
    if (request.kind == DialogKind::yesNo) {
        addButton(buttons, u"いいえ"_s, DialogAnswer::no, false);
        addButton(buttons, u"はい"_s, DialogAnswer::yes, true);
    } else {
        addButton(buttons, u"OK"_s, DialogAnswer::ok, true);
    }
    buttons->addStretch();
    layout->addSpacing(6);
    layout->addLayout(buttons);
    return card;
}

void DialogOverlay::addButton(QHBoxLayout *row, const QString &label, DialogAnswer answer, bool isDefault)
{
    auto *button = new QPushButton(label, m_card);
    button->setObjectName(isDefault ? u"defaultButton"_s : u"otherButton"_s);
    button->setMinimumSize(110, 36);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(isDefault ? u"QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                      " font-size: 14px; } QPushButton:focus { background: %2; }"_s
                                          .arg(palette::primary.name(), palette::primaryDark.name())
                                    : u"QPushButton { background: white; color: %1; border: 1px solid %1;"
                                      " border-radius: 4px; font-size: 14px; }"_s.arg(palette::primary.name()));
    connect(button, &QPushButton::clicked, this, [this, answer] { finish(answer); });
    row->addWidget(button);
}

void DialogOverlay::finish(DialogAnswer answer)
{
    if (m_finished)
        return;
    m_finished = true;
    qApp->removeEventFilter(this);
    hide();
    Q_EMIT answered(answer);
    close();
}

bool DialogOverlay::isTopmost() const
{
    const auto overlays = m_window->findChildren<DialogOverlay *>(Qt::FindDirectChildrenOnly);
    for (auto it = overlays.crbegin(); it != overlays.crend(); ++it) {
        if (!(*it)->m_finished)
            return *it == this;
    }
    return false;
}

// Pages swapped into the window later must not cover a dialog that is still open.
void DialogOverlay::keepOnTop()
{
    QTimer::singleShot(0, this, [this] {
        raise();
    });
}

bool DialogOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Resize)
            setGeometry(m_window->rect());
        else if (event->type() == QEvent::ChildAdded)
            keepOnTop();
        return false;
    }
    // Keyboard input meant for the window below, or for a dialog beneath, stays with the topmost dialog.
    auto *target = qobject_cast<QWidget *>(watched);
    if (!m_finished && target && target != this && isInputEvent(event->type()) && target->window() == m_window
        && !isAncestorOf(target) && isTopmost()) {
        if (event->type() == QEvent::KeyPress)
            keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DialogOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

void DialogOverlay::mousePressEvent(QMouseEvent *event)
{
    if (!m_card->geometry().contains(event->position().toPoint()))
        finish(DialogAnswer::dismissed);
}

void DialogOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(DialogAnswer::dismissed);
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        if (!focused)
            focused = findChild<QPushButton *>(u"defaultButton"_s);
        if (focused)
            focused->click();
    } else {
        QWidget::keyPressEvent(event);
    }
}

} // namespace hozonix
