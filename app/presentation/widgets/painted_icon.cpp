#include "painted_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Every shape is drawn on a 24 x 24 grid and scaled to the requested size.
void drawGlyph(QPainter &painter, const QRectF &box, const QString &glyph)
{
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, glyph);
}

void drawCircleGlyph(QPainter &painter, const QColor &color, const QString &glyph)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, 1, 22, 22));
    drawGlyph(painter, QRectF(1, 1, 22, 22), glyph);
}

void drawWarning(QPainter &painter, const QColor &color)
{
    QPainterPath triangle;
    triangle.moveTo(12, 1.5);
    triangle.lineTo(23, 21.5);
    triangle.lineTo(1, 21.5);
    triangle.closeSubpath();
    painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(color);
    painter.drawPath(triangle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(10.9, 8, 2.2, 7.5), 1, 1);
    painter.drawEllipse(QPointF(12, 18.2), 1.3, 1.3);
}

void drawHome(QPainter &painter, const QColor &color)
{
    QPainterPath house;
    house.moveTo(12, 3);
    house.lineTo(22, 12);
    house.lineTo(19, 12);
    house.lineTo(19, 21);
    house.lineTo(14, 21);
    house.lineTo(14, 15);
    house.lineTo(10, 15);
    house.lineTo(10, 21);
    house.lineTo(5, 21);
    house.lineTo(5, 12);
    house.lineTo(2, 12);
    house.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(house);
}

void drawSearch(QPainter &painter, const QColor &color)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2.4));
    painter.drawEllipse(QPointF(10, 10), 6, 6);
    painter.setPen(QPen(color, 3.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(14.8, 14.8), QPointF(20.5, 20.5));
}

void drawBackup(QPainter &painter, const QColor &color)
{
    QPainterPath cloud;
    cloud.setFillRule(Qt::WindingFill);
    cloud.addEllipse(QPointF(7.5, 14.5), 5, 5);
    cloud.addEllipse(QPointF(12.5, 10), 6.5, 6.5);
    cloud.addEllipse(QPointF(18, 14), 5, 5);
    cloud.addRoundedRect(QRectF(7.5, 12, 10.5, 7.5), 1, 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(cloud);
    QPainterPath arrow;
    arrow.moveTo(12.5, 8.5);
    arrow.lineTo(16.5, 12.8);
    arrow.lineTo(14, 12.8);
    arrow.lineTo(14, 17);
    arrow.lineTo(11, 17);
    arrow.lineTo(11, 12.8);
    arrow.lineTo(8.5, 12.8);
    arrow.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
}

void drawRestore(QPainter &painter, const QColor &color)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::FlatCap));
    painter.drawArc(QRectF(4, 4, 16, 16), 100 * 16, 290 * 16);
    QPainterPath head;
    head.moveTo(1.5, 9.5);
    head.lineTo(8.5, 9.5);
    head.lineTo(5, 14.5);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(head);
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12, 8), QPointF(12, 12.5));
    painter.drawLine(QPointF(12, 12.5), QPointF(15, 14.5));
}

void drawChevron(QPainter &painter, const QColor &color, bool pointsLeft)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal tip = pointsLeft ? 8.5 : 15.5;
    const qreal back = pointsLeft ? 15.5 : 8.5;
    painter.drawPolyline(QPolygonF({QPointF(back, 5), QPointF(tip, 12), QPointF(back, 19)}));
}

void drawTrash(QPainter &painter, const QColor &color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(4, 5, 16, 2.4), 1, 1);
    painter.drawRect(QRectF(9.5, 3, 5, 2.5));
    QPainterPath can;
    can.moveTo(5.5, 8.5);
    can.lineTo(18.5, 8.5);
    can.lineTo(17.3, 21);
    can.lineTo(6.7, 21);
    can.closeSubpath();
    painter.drawPath(can);
    painter.setBrush(Qt::white);
    for (const qreal x : {9.0, 11.4, 13.8})
        painter.drawRect(QRectF(x, 11, 1.2, 7.5));
}

void drawDocument(QPainter &painter, const QColor &color)
{
    QPainterPath sheet;
    sheet.moveTo(5, 2);
    sheet.lineTo(14.5, 2);
    sheet.lineTo(19, 6.5);
    sheet.lineTo(19, 22);
    sheet.lineTo(5, 22);
    sheet.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(sheet);
    painter.setBrush(Qt::white);
    for (const qreal y : {10.0, 13.5, 17.0})
        painter.drawRect(QRectF(8, y, 8, 1.6));
}

void drawDownload(QPainter &painter, const QColor &color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    QPainterPath arrow;
    arrow.moveTo(10, 3);
    arrow.lineTo(14, 3);
    arrow.lineTo(14, 11);
    arrow.lineTo(18, 11);
    arrow.lineTo(12, 17);
    arrow.lineTo(6, 11);
    arrow.lineTo(10, 11);
    arrow.closeSubpath();
    painter.drawPath(arrow);
    painter.drawRect(QRectF(4, 19, 16, 2.4));
}

// A sheet with a folded corner and an arrow pointing up out of it.
void drawUpload(QPainter &painter, const QColor &color)
{
    QPainterPath sheet;
    sheet.moveTo(4.5, 2);
    sheet.lineTo(14, 2);
    sheet.lineTo(19.5, 7.5);
    sheet.lineTo(19.5, 22);
    sheet.lineTo(4.5, 22);
    sheet.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(sheet);
    QPainterPath fold;
    fold.moveTo(13, 2.5);
    fold.lineTo(13, 8.5);
    fold.lineTo(19, 8.5);
    painter.setPen(QPen(Qt::white, 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(fold);
    QPainterPath arrow;
    arrow.moveTo(12, 10);
    arrow.lineTo(16.5, 14.5);
    arrow.lineTo(13.5, 14.5);
    arrow.lineTo(13.5, 19);
    arrow.lineTo(10.5, 19);
    arrow.lineTo(10.5, 14.5);
    arrow.lineTo(7.5, 14.5);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
}

} // namespace

void paintIcon(QPainter &painter, IconShape shape, const QColor &color, const QRectF &area)
{
    const qreal side = std::min(area.width(), area.height());
    QRectF box(0, 0, side, side);
    box.moveCenter(area.center());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    switch (shape) {
    case IconShape::warning:
        drawWarning(painter, color);
        break;
    case IconShape::question:
        drawCircleGlyph(painter, color, u"?"_s);
        break;
    case IconShape::information:
    case IconShape::info:
        drawCircleGlyph(painter, color, u"i"_s);
        break;
    case IconShape::home:
        drawHome(painter, color);
        break;
    case IconShape::search:
        drawSearch(painter, color);
        break;
    case IconShape::backup:
        drawBackup(painter, color);
        break;
    case IconShape::restore:
        drawRestore(painter, color);
        break;
    case IconShape::chevronLeft:
        drawChevron(painter, color, true);
        break;
    case IconShape::chevronRight:
        drawChevron(painter, color, false);
        break;
    case IconShape::trash:
        drawTrash(painter, color);
        break;
    case IconShape::document:
        drawDocument(painter, color);
        break;
    case IconShape::download:
        drawDownload(painter, color);
        break;
    case IconShape::upload:
        drawUpload(painter, color);
        break;
    }
    painter.restore();
}

namespace {

// Draws the icon anew at whatever size and pixel density it is asked for, so that it stays sharp
// as the window grows and on high-density screens.
class PaintedIconEngine : public QIconEngine
{
public:
    PaintedIconEngine(IconShape shape, const QColor &color)
        : m_shape(shape)
        , m_color(color)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        paintIcon(*painter, m_shape, m_color, rect);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(), size), mode, state);
        }
        if (mode == QIcon::Normal || mode == QIcon::Active)
            return pixmap;
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
    }

    QIconEngine *clone() const override { return new PaintedIconEngine(m_shape, m_color); }

private:
    IconShape m_shape;
    QColor m_color;
};

} // namespace

QIcon paintedIcon(IconShape shape, const QColor &color)
{
    return QIcon(new PaintedIconEngine(shape, color));
}

} // namespace hozonix
