/*
 * Puts a page header at the top of an otherwise empty widget; the stretch below takes up the
 * remaining height.
 */
#include "heading_page.h"

#include "presentation/view/component/common/page_header.h"

#include <QVBoxLayout>

namespace hozonix {

HeadingPage::HeadingPage(IconShape icon, const QString &title, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 8, 24, 24);
    layout->addWidget(new PageHeader(icon, title, this));
    layout->addStretch();
}

} // namespace hozonix
