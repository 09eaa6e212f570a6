/*
 * Lays out an icon and a title in one row, with the title label as the only store of the title
 * text.
 */
#include "page_header.h"

#include "icon_mark.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace hozonix {

PageHeader::PageHeader(IconShape icon, const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
{
    setObjectName(u"pageHeader"_s);
    auto *layout = new QHBoxLayout(this);
    scaled::setContentsMargins(layout, 0, 14, 0, 10);
    layout->setSpacing(0);
    // Not kept in a member because nothing changes it later; the parent deletes it.
    auto *mark = new IconMark(icon, palette::primary, 30, this);
    m_title->setObjectName(u"pageTitle"_s);
    scaled::setStyleSheet(m_title, u"font-size: 26px; font-weight: bold; color: %1;"_s.arg(palette::primary.name()));
    // This stretch and the one after the title take equal shares of the spare width, which keeps
    // the pair centred at any window size.
    layout->addStretch();
    layout->addWidget(mark);
    layout->addWidget(m_title);
    layout->addStretch();
}

QString PageHeader::title() const
{
    return m_title->text();
}

} // namespace hozonix
