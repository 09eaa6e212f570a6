/*
 * Builds a column of exclusive buttons whose group ids are their positions in the item list, so an
 * id reported by the group is also the page index. Clicks go out as currentChanged, while
 * setCurrentIndex() only moves the mark. m_expanded holds the state the bar is in or moving
 * towards; setExpanded() flips it and lets an animation drive the fixed width, with the labels
 * hidden for as long as the bar is not fully wide.
 */
#include "side_navigation.h"

#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"

#include <QButtonGroup>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace hozonix {

SideNavigation::SideNavigation(const QList<NavigationItem> &items, QWidget *parent)
    : QFrame(parent)
    , m_items(new QButtonGroup(this))
    , m_toggle(new QToolButton(this))
    , m_widthAnimation(new QVariantAnimation(this))
{
    setObjectName(u"sideNavigation"_s);
    // These rules reach the toggle too, as it is a child tool button. The four colours fill %1 to
    // %4 in the order given.
    scaled::setStyleSheet(this, u"#sideNavigation { background: %1; border-right: 1px solid #d0dbe8; }"
                  " #sideNavigation QToolButton { border: none; border-radius: 20px; padding: 8px 8px;"
                  " font-size: 15px; color: %2; text-align: left; }"
                  " #sideNavigation QToolButton:hover { background: #dde8f5; }"
                  " #sideNavigation QToolButton:checked { background: %3; color: %4; font-weight: bold; }"_s
                      .arg(palette::surfaceTint.name(), palette::text.name(), palette::primaryLight.name(),
                           palette::primaryDark.name()));

    auto *layout = new QVBoxLayout(this);
    // In design units, collapsedWidth 50 less the two side margins of 5 gives 40, which is the 24
    // icon plus the padding of 8 on either side.
    scaled::setContentsMargins(layout, 5, 16, 5, 12);
    scaled::setSpacing(layout, 6);
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(u"navigation_"_s + QString::number(i));
        // Qt puts no gap between a tool button's icon and its text.
        button->setText(u"  "_s + items[i].label);
        // The tooltip still names the page when the bar shows icons only.
        button->setToolTip(items[i].label);
        button->setIcon(paintedIcon(items[i].icon, palette::primaryDark));
        scaled::setIconSize(button, 24);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        scaled::setMinimumHeight(button, 40);
        button->setCursor(Qt::PointingHandCursor);
        m_items->addButton(button, static_cast<int>(i));
        layout->addWidget(button);
    }
    m_items->setExclusive(true);
    // With an empty item list there is no button 0 to check.
    if (auto *first = m_items->button(0))
        first->setChecked(true);
    // idClicked comes from clicks and not from setChecked(), so setCurrentIndex() causes no
    // currentChanged.
    connect(m_items, &QButtonGroup::idClicked, this, &SideNavigation::currentChanged);

    layout->addStretch();
    m_toggle->setObjectName(u"navigationToggle"_s);
    scaled::setIconSize(m_toggle, 24);
    m_toggle->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);
    connect(m_toggle, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    updateToggle();

    m_widthAnimation->setDuration(animationMilliseconds);
    m_widthAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_widthAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &width) { setFixedWidth(width.toInt()); });
    connect(m_widthAnimation, &QVariantAnimation::finished, this, [this] {
        // A finished collapse ends here as well, and it must leave the labels hidden.
        if (m_expanded)
            showLabels(true);
    });
    // A new scale lands the bar on its width at once; a move under way ends there.
    DesignScale::instance().bind(this, [this] {
        if (m_widthAnimation->state() == QAbstractAnimation::Running) {
            // Stopping an animation midway does not emit finished, so the labels of an expanding
            // bar have to be brought back here.
            m_widthAnimation->stop();
            if (m_expanded)
                showLabels(true);
        }
        setFixedWidth(targetWidth());
    });
}

int SideNavigation::targetWidth() const
{
    // This follows m_expanded and not the present width, so the flag must be set before the call.
    return DesignScale::instance().width(m_expanded ? expandedWidth : collapsedWidth);
}

int SideNavigation::currentIndex() const
{
    // The result is -1 when the bar has no entries, since no button is checked then.
    return m_items->checkedId();
}

void SideNavigation::setCurrentIndex(int index)
{
    // An index without a button leaves the current mark as it is.
    if (auto *button = m_items->button(index))
        button->setChecked(true);
}

void SideNavigation::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    // Labels leave before the bar narrows and come back once it is wide again.
    if (!expanded)
        showLabels(false);
    m_widthAnimation->stop();
    // Starting from the actual width lets a move be reversed halfway without a jump: where a
    // design unit is one pixel, a collapse turned back at 140 runs from 140 to 230.
    m_widthAnimation->setStartValue(width());
    m_widthAnimation->setEndValue(targetWidth());
    m_widthAnimation->start();
    updateToggle();
}

void SideNavigation::showLabels(bool visible)
{
    // The toggle is not in this group, so its style stays untouched. The cast holds because the
    // constructor adds nothing but tool buttons to the group.
    const auto buttons = m_items->buttons();
    for (QAbstractButton *button : buttons)
        static_cast<QToolButton *>(button)->setToolButtonStyle(visible ? Qt::ToolButtonTextBesideIcon
                                                                       : Qt::ToolButtonIconOnly);
}

void SideNavigation::updateToggle()
{
    // The chevron points the way the bar's edge will move on the next click.
    m_toggle->setIcon(paintedIcon(m_expanded ? IconShape::chevronLeft : IconShape::chevronRight, palette::primaryDark));
    m_toggle->setToolTip(m_expanded ? u"メニューを閉じる"_s : u"メニューを開く"_s);
}

} // namespace hozonix
