/*
 * Lays a dimmed layer over a window and steers keyboard input to it. A subclass builds a card and
 * hands it to present(), which centres it, starts filtering the events of the window and of the
 * application, and sets the focus. Once the subclass has its result it calls finish(), which ends
 * the application filter and leaves deletion to close(). Between those two moments m_finished
 * marks the overlay as gone, so it no longer counts as topmost.
 */
#include "modal_overlay.h"

#include "input_lock.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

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

QWidget *ModalOverlay::windowFor(QWidget *context)
{
    if (context)
        return context->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // Last resort when no window of the program is active, for instance while the user is in
    // another program.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *candidate : windows) {
        if (candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

ModalOverlay::ModalOverlay(QWidget *window)
    : QWidget(window)
    , m_window(window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(window->rect());
}

ModalOverlay::~ModalOverlay()
{
    qApp->removeEventFilter(this);
}

void ModalOverlay::present(QWidget *card)
{
    m_card = card;
    card->setParent(this);
    card->setAttribute(Qt::WA_StyledBackground);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    card->setGraphicsEffect(shadow);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(card);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();

    m_window->installEventFilter(this);
    qApp->installEventFilter(this);
    show();
    raise();
    // Without a button of this name the overlay takes the focus itself, so that it does not stay
    // on the page below.
    if (auto *defaultButton = card->findChild<QPushButton *>(u"defaultButton"_s))
        defaultButton->setFocus();
    else
        setFocus();
}

void ModalOverlay::finish()
{
    if (m_finished)
        return;
    // Set before hide() and close(), so a call that comes back in from their events returns at
    // once.
    m_finished = true;
    qApp->removeEventFilter(this);
    hide();
    close();
}

bool ModalOverlay::isTopmost() const
{
    // raise() moves a widget to the end of its parent's child list, so walking from the back meets
    // the uppermost overlay first. With A, B and a finished C in the list, C is skipped and B is
    // topmost.
    const auto overlays = m_window->findChildren<ModalOverlay *>(Qt::FindDirectChildrenOnly);
    for (auto it = overlays.crbegin(); it != overlays.crend(); ++it) {
        if (!(*it)->m_finished)
            return *it == this;
    }
    return false;
}

bool ModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Resize)
            setGeometry(m_window->rect());
        else if (event->type() == QEvent::ChildAdded) // pages swapped in later must not cover it
            QTimer::singleShot(0, this, [this] { raise(); });
        // The window's own events are observed here and still reach it.
        return false;
    }
    // Keyboard input meant for the window below, or for an overlay beneath, stays with the topmost one.
    auto *target = qobject_cast<QWidget *>(watched);
    if (!m_finished && target && target != this && isInputEvent(event->type()) && target->window() == m_window
        && !isAncestorOf(target) && isTopmost()) {
        // Handed over directly, since the filter swallows the event afterwards. A disabled overlay
        // swallows it without acting on it.
        if (event->type() == QEvent::KeyPress && isEnabled())
            keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool ModalOverlay::focusNextPrevChild(bool next)
{
    return moveFocusWithin(this, next);
}

void ModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

void ModalOverlay::mousePressEvent(QMouseEvent *event)
{
    // The card is a child of the overlay, so its geometry and the event position share
    // coordinates. A press that the card leaves unhandled bubbles up to here and must not dismiss.
    if (m_card && !m_card->geometry().contains(event->position().toPoint()))
        dismiss();
}

void ModalOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
               && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // Return alone answers; with Ctrl it is the page's own key (Ctrl+Enter registers), pressed
        // again while the question came up, and must not answer it.
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        // focusWidget() gives the overlay's own focused child, so Return on another focused button
        // clicks that one. The default button serves when the focus is on a field or on the
        // overlay itself.
        if (!focused && m_card)
            focused = m_card->findChild<QPushButton *>(u"defaultButton"_s);
        if (focused)
            focused->click();
    } else {
        QWidget::keyPressEvent(event);
    }
}

} // namespace hozonix
