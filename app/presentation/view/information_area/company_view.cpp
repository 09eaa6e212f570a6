#include "company_view.h"

#include "presentation/view/component/common/design_scale.h"
#include "presentation/view/component/common/page_header.h"
#include "presentation/view/component/common/palette.h"
#include "presentation/view/component/common/user_action.h"
#include "utilities/url_opener.h"
#include "utilities/utility_package_info.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

const QString CompanyView::makerName = u"Hozonix Project"_s;
const QString CompanyView::makerHost = u"hozonix.example.com"_s;
const QString CompanyView::rightsNotice = u"© 2026 Hozonix Project. All rights reserved."_s;

namespace {
QLabel *centredText(const QString &text, int pointSize, QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    scaled::setStyleSheet(label, u"color: %1; font-size: %2pt; %3"_s.arg(palette::primary.name())
                             .arg(pointSize)
                             .arg(bold ? u"font-weight: bold;"_s : QString()));
    return label;
}
} // namespace

QString CompanyView::versionLine()
{
    return u"ver."_s % UtilityPackageInfo::version() % u'+' % UtilityPackageInfo::buildNumber();
}

void CompanyView::openMakerSite()
{
    QUrl address;
    address.setScheme(u"https"_s);
    address.setHost(makerHost);
    if (UrlOpener::instance().canOpen(address))
        UrlOpener::instance().open(address);
}

CompanyView::CompanyView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"companyView"_s);
    auto *product = centredText(u"Hozonix"_s, 40, this, true);
    product->setObjectName(u"productName"_s);
    auto *version = centredText(versionLine(), 15, this);
    version->setObjectName(u"versionLine"_s);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    scaled::setFixedWidth(divider, 360);
    divider->setStyleSheet(u"color: #bdbdbd;"_s);
    auto *link = new QPushButton(u"https://"_s % makerHost, this);
    link->setObjectName(u"makerLink"_s);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    scaled::setStyleSheet(link, u"QPushButton { color: %1; font-size: 13pt; text-decoration: underline; border: none; }"_s.arg(
        palette::primary.name()));
    connect(link, &QPushButton::clicked, this,
            [this] { UserAction::run(this, u"CompanyView.openMakerSite"_s, [this] { openMakerSite(); }); });

    auto *layout = new QVBoxLayout(this);
    scaled::setContentsMargins(layout, 24, 8, 24, 24);
    layout->addWidget(new PageHeader(IconShape::home, u" インフォメーション"_s, this));
    layout->addStretch();
    layout->addWidget(product);
    layout->addWidget(version);
    scaled::addSpacing(layout, 16);
    layout->addWidget(divider, 0, Qt::AlignHCenter);
    scaled::addSpacing(layout, 16);
    layout->addWidget(centredText(makerName, 15, this));
    layout->addWidget(link, 0, Qt::AlignHCenter);
    layout->addWidget(centredText(rightsNotice, 12, this));
    layout->addStretch();
}

} // namespace hozonix
