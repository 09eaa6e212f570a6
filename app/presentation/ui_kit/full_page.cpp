/*
 * Lays a page over a whole window and resumes the waiting caller when it closes. open locks what
 * already lies on the window, fits the page to it and awaits closed. Closing reaches closeEvent,
 * which hides the page, drops the locks and emits closed. Until then a filter on the window keeps
 * the page at the window's size.
 */
#include "full_page.h"

#include "design_scale.h"
#include "modal_overlay.h"
#include "palette.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoroSignal>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

// Installs the page's own layout, so call it at most once per page: a widget accepts only one. The
// layout takes over `body`, whose stretch of 1 gives it the height left by the title bar, the line
// and the action bar.
void FullPage::arrangeClosablePage(const QString &title, QLayout *body, const QList<QWidget *> &actions)
{
    auto *close = new QPushButton(u"閉じる"_s, this);
    close->setObjectName(u"closeButton"_s);
    scaled::setFixedSize(close, 200, 50);
    connect(close, &QPushButton::clicked, this, &FullPage::closePage);
    setEscapeButton(close);
    auto *buttons = new QHBoxLayout;
    scaled::setContentsMargins(buttons, 16, 0, 24, 0);
    scaled::setSpacing(buttons, 16);
    for (QWidget *action : actions)
        buttons->addWidget(action);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *actionBar = new QWidget(this);
    scaled::setFixedHeight(actionBar, 100);
    actionBar->setLayout(buttons);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    auto *layout = new QVBoxLayout(this);
    // Zero is the same at every scale, so these need no binding.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PageTitleBar(title, this));
    layout->addLayout(body, 1);
    layout->addWidget(line);
    layout->addWidget(actionBar);
}

// Takes over `page`, which must be allocated with new: it is deleted here when there is no window,
// and otherwise by WA_DeleteOnClose.
QCoro::Task<void> FullPage::open(QWidget *context, FullPage *page)
{
    QWidget *window = ModalOverlay::windowFor(context);
    if (!window) {
        delete page;
        co_return;
    }
    page->cover(window);
    page->setParent(window);
    page->setGeometry(window->rect());
    window->installEventFilter(page);
    page->show();
    page->raise();
    // The page takes the focus itself, then passes it to a widget inside. This must follow show,
    // as focusNextPrevChild keeps to the page only while it is visible.
    page->setFocus(Qt::OtherFocusReason);
    page->focusNextPrevChild(true);
    co_await qCoro(page, &FullPage::closed);
}

// Everything that lies on the window now (the main view, the pages below) takes no input until
// this page goes.
void FullPage::cover(QWidget *window)
{
    const auto below = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *widget : below) {
        // Hidden widgets and separate windows are left out. The list is taken once, so a widget
        // shown later is not locked.
        if (widget != this && widget->isVisible() && !widget->isWindow())
            m_covered.emplace_back(widget);
    }
}

FullPage::FullPage(QWidget *parent)
    : QWidget(parent)
{
    // A QWidget subclass draws a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    // Qt writes the :: of a namespace as -- in a type selector.
    setStyleSheet(u"hozonix--FullPage, FullPage { background: white; }"_s);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
}

void FullPage::closePage()
{
    close();
}

QAbstractButton *FullPage::setEscapeButton(QAbstractButton *button)
{
    m_escapeButton = button;
    return button;
}

void FullPage::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The page goes out of sight first, then the locks are dropped, and only then is closed
    // emitted, so the caller resumes with the widgets below released. The flag keeps a second
    // close event from emitting again.
    hide();
    m_covered.clear();
    if (!std::exchange(m_closedSent, true))
        Q_EMIT closed();
}

bool FullPage::focusNextPrevChild(bool next)
{
    return isVisible() ? moveFocusWithin(this, next) : QWidget::focusNextPrevChild(next);
}

// A plain Escape is consumed even when the button is missing, disabled or hidden, so it does not
// travel on to the parent. With a modifier it is handled like other keys.
void FullPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_escapeButton && m_escapeButton->isEnabled() && m_escapeButton->isVisible())
            m_escapeButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FullPage::eventFilter(QObject *watched, QEvent *event)
{
    // open made the window the page's parent, so this is the window's own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

PageTitleBar::PageTitleBar(const QString &title, QWidget *parent, std::function<void()> onClose)
    : QWidget(parent)
{
    setObjectName(u"pageTitleBar"_s);
    setAttribute(Qt::WA_StyledBackground);
    scaled::setFixedHeight(this, 56);
    scaled::setStyleSheet(this, u"#pageTitleBar { background: %1; } QLabel { color: white; font-size: 20px; font-weight: bold; }"_s
                      .arg(palette::primary.name()));
    auto *layout = new QHBoxLayout(this);
    scaled::setContentsMargins(layout, 20, 0, 20, 0);
    auto *text = new QLabel(title, this);
    text->setObjectName(u"pageTitle"_s);
    layout->addWidget(text);
    layout->addStretch();
    // An empty function counts as false, and the bar then has no close control, as in
    // arrangeClosablePage.
    if (onClose) {
        auto *close = new QToolButton(this);
        close->setObjectName(u"titleBarClose"_s);
        close->setText(u"✕"_s);
        close->setAutoRaise(true);
        scaled::setStyleSheet(close, u"QToolButton { color: white; font-size: 20px; border: none; }"_s);
        connect(close, &QToolButton::clicked, this, std::move(onClose));
        layout->addWidget(close);
    }
}

} // namespace hozonix
