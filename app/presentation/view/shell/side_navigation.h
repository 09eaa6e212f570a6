#pragma once

#include "presentation/widgets/painted_icon.h"

#include <QFrame>
#include <QList>

class QButtonGroup;
class QToolButton;
class QVariantAnimation;

namespace hozonix {

struct NavigationItem
{
    IconShape icon;
    QString label;
};

// The bar on the left of the main view: one entry per page and a toggle at the bottom that
// collapses the bar to its icons and expands it again.
class SideNavigation : public QFrame
{
    Q_OBJECT
public:
    // Widths in design units.
    static constexpr int expandedWidth = 230;
    static constexpr int collapsedWidth = 50;
    static constexpr int animationMilliseconds = 350;

    SideNavigation(const QList<NavigationItem> &items, QWidget *parent = nullptr);

    int currentIndex() const;
    void setCurrentIndex(int index);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

Q_SIGNALS:
    void currentChanged(int index);

private:
    void showLabels(bool visible);
    int targetWidth() const;
    void updateToggle();

    QButtonGroup *m_items;
    QToolButton *m_toggle;
    QVariantAnimation *m_widthAnimation;
    bool m_expanded = true;
};

} // namespace hozonix
