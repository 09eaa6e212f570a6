/*
 * Styles a label as a page heading: bold text in the dark primary colour with a line in the
 * primary colour beneath it.
 */
#include "page_header.h"

#include "palette.h"

using namespace Qt::StringLiterals;

namespace hozonix {

PageHeader::PageHeader(const QString &title, QWidget *parent)
    : QLabel(title, parent)
{
    setObjectName(u"pageHeader"_s);
    setStyleSheet(u"font-size: 22px; font-weight: bold; color: %1; padding: 14px 0 10px 0;"
                  " border: none; border-bottom: 2px solid %2;"_s.arg(palette::primaryDark.name(), palette::primary.name()));
}

} // namespace hozonix
