/*
 * Shows a message bar along the bottom edge of a window and removes it after a delay or on a
 * press. show() retires bars already on the window and creates the new one, which then follows the
 * window's size through an event filter. Both ways of closing end in close(), and WA_DeleteOnClose
 * frees the bar.
 */
#include "snack_bar.h"

#include "design_scale.h"
#include "palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace hozonix {

SnackBar *SnackBar::show(QWidget *window, const QString &message)
{
    // Listed before the new bar exists, so that one is not among them. A retired bar takes its
    // pending timer with it, so the new message keeps its full four seconds.
    const auto previous = window->findChildren<SnackBar *>(Qt::FindDirectChildrenOnly);
    for (SnackBar *bar : previous)
        bar->deleteLater();
    auto *bar = new SnackBar(window, message);
    // Qualified because the static show() of this class hides the inherited one.
    bar->QFrame::show();
    bar->raise();
    return bar;
}

SnackBar::SnackBar(QWidget *window, const QString &message)
    : QFrame(window)
{
    setObjectName(u"snackBar"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    // The #snackBar selector depends on the object name set above; renaming one without the other
    // loses the background.
    scaled::setStyleSheet(this, u"#snackBar { background: %1; border-radius: 4px; }"
                  " QLabel { color: white; font-size: 14px; }"
                  " QPushButton { color: white; background: transparent; border: none; font-size: 14px;"
                  " font-weight: bold; padding: 4px 12px; }"_s.arg(palette::primary.name()));

    auto *layout = new QHBoxLayout(this);
    scaled::setContentsMargins(layout, 20, 8, 8, 8);
    auto *text = new QLabel(message, this);
    text->setObjectName(u"snackBarMessage"_s);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    auto *close = new QPushButton(u"閉じる"_s, this);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close);

    window->installEventFilter(this);
    DesignScale::instance().bind(this, [this] { placeAtBottom(); });
    QTimer::singleShot(displayMilliseconds, this, &QWidget::close);
}

void SnackBar::placeAtBottom()
{
    const DesignScale &scale = DesignScale::instance();
    const QRect area = parentWidget()->rect().marginsRemoved(scale.margins(24, 24, 24, 24));
    const int height = sizeHint().height();
    // With margins of 24, an 800 by 600 window gives an area 752 wide whose bottom is 575; a bar
    // 50 high then starts at y = 525.
    setGeometry(area.left(), area.bottom() - height, area.width(), height);
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeAtBottom();
    return QFrame::eventFilter(watched, event);
}

} // namespace hozonix
