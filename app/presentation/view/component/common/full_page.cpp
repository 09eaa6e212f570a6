/*
 * Lays a page over a whole window and lets the caller wait for its end. open() takes over a page
 * made with new, fits it to the window and suspends until closePage() emits closed; a filter on
 * the window keeps the two the same size. The title bar is a separate widget that a page adds to
 * itself.
 */
#include "full_page.h"

#include "modal_overlay.h"
#include "palette.h"

#include <QCoroSignal>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace hozonix {

QCoro::Task<void> FullPage::open(QWidget *context, FullPage *page)
{
    QWidget *window = ModalOverlay::windowFor(context);
    if (!window) {
        // Without a window nothing can show the page, and since open() owns it from the call on,
        // it is deleted here.
        delete page;
        co_return;
    }
    page->setParent(window);
    page->setGeometry(window->rect());
    window->installEventFilter(page);
    page->show();
    page->raise();
    co_await qCoro(page, &FullPage::closed);
}

FullPage::FullPage(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    // close() deletes the page, so the caller must not keep using its pointer after the wait.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    setStyleSheet(u"hozonix--FullPage, FullPage { background: white; }"_s);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
}

void FullPage::closePage()
{
    // Hidden first, so code woken by the signal already finds the screen below uncovered.
    hide();
    Q_EMIT closed();
    close();
}

bool FullPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is passed on, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

PageTitleBar::PageTitleBar(const QString &title, QWidget *parent, std::function<void()> onClose)
    : QWidget(parent)
{
    setObjectName(u"pageTitleBar"_s);
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(56);
    setStyleSheet(u"#pageTitleBar { background: %1; } QLabel { color: white; font-size: 20px; font-weight: bold; }"_s
                      .arg(palette::primary.name()));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 0);
    auto *text = new QLabel(title, this);
    text->setObjectName(u"pageTitle"_s);
    layout->addWidget(text);
    layout->addStretch();
    if (onClose) {
        auto *close = new QToolButton(this);
        close->setObjectName(u"titleBarClose"_s);
        close->setText(u"✕"_s);
        close->setAutoRaise(true);
        close->setStyleSheet(u"QToolButton { color: white; font-size: 20px; border: none; }"_s);
        connect(close, &QToolButton::clicked, this, std::move(onClose));
        layout->addWidget(close);
    }
}

} // namespace hozonix
