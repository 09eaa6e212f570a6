#pragma once

#include "painted_icon.h"

#include <QWidget>

namespace hozonix {

// One of the program's icons shown on its own (beside a heading, in a dialog, over the drop
// area), square, its side given in design units, drawn anew at every size.
class IconMark : public QWidget
{
    Q_OBJECT
public:
    IconMark(IconShape shape, const QColor &color, qreal designSide, QWidget *parent = nullptr);

    IconShape shape() const { return m_shape; }
    QColor color() const { return m_color; }
    void setShape(IconShape shape);
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconShape m_shape;
    QColor m_color;
};

} // namespace hozonix
