/*
 * Stacks a title bar, a centred text and a closing button into a full page. The title bar gets no
 * close handler, so the button at the bottom is the one control here that closes it.
 */
#include "pending_page.h"

#include "my_button.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

PendingPage::PendingPage(const QString &title, const QString &text, QWidget *parent)
    : FullPage(parent)
{
    setObjectName(u"pendingPage"_s);
    auto *message = new QLabel(text, this);
    message->setObjectName(u"pendingText"_s);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet(u"font-size: 18px;"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 20);
    layout->addWidget(new PageTitleBar(title, this));
    layout->addWidget(message, 1);
    layout->addWidget(new MyButton(u"閉じる"_s, [this] { closePage(); }, 200, 50, this), 0, Qt::AlignRight);
}

} // namespace hozonix
