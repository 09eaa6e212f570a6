/*
 * Paints one icon over the whole widget, from a stored shape and colour that the setters replace
 * before they ask for a repaint.
 */
#include "icon_mark.h"

#include "presentation/ui_kit/design_scale.h"

#include <QPainter>

namespace hozonix {

IconMark::IconMark(IconShape shape, const QColor &color, qreal designSide, QWidget *parent)
    : QWidget(parent)
    , m_shape(shape)
    , m_color(color)
{
    DesignScale &scale = DesignScale::instance();
    // designSide is captured by value because the callback can run after the constructor has
    // returned.
    scale.bind(this, [this, designSide, &scale] { setFixedSize(scale.square(designSide)); });
}

void IconMark::setShape(IconShape shape)
{
    m_shape = shape;
    update();
}

void IconMark::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void IconMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintIcon(painter, m_shape, m_color, rect());
}

} // namespace hozonix
