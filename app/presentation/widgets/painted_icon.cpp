#include "painted_icon.h"

#include "utilities/logging.h"

#include <QApplication>
#include <QFontInfo>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The icon set whose names the screens use, installed as a font (Debian's
// fonts-material-design-icons-iconfont): the font's ligatures turn an icon's name into its glyph.
const QString iconFamily = u"Material Icons"_s;

QString iconName(IconShape shape)
{
    switch (shape) {
    case IconShape::warning:
        return u"warning"_s;
    case IconShape::question:
        return u"help"_s;
    case IconShape::information:
    case IconShape::info:
        return u"info"_s;
    case IconShape::home:
        return u"home"_s;
    case IconShape::search:
        return u"search"_s;
    case IconShape::backup:
        return u"backup"_s;
    case IconShape::restore:
        return u"restore"_s;
    case IconShape::chevronLeft:
        return u"chevron_left"_s;
    case IconShape::chevronRight:
        return u"chevron_right"_s;
    case IconShape::trash:
        return u"delete"_s;
    case IconShape::document:
        return u"description"_s;
    case IconShape::download:
        return u"download"_s;
    case IconShape::settings:
        return u"settings"_s;
    case IconShape::upload:
        return u"upload_file"_s;
    }
    return {};
}

bool iconFontInstalled()
{
    static const bool installed = [] {
        const bool found = QFontInfo(QFont(iconFamily)).family() == iconFamily;
        if (!found)
            qCWarning(lcUi).noquote() << u"the icon font \""_s % iconFamily % u"\" is not installed: icons are left out"_s;
        return found;
    }();
    return installed;
}

} // namespace

void paintIcon(QPainter &painter, IconShape shape, const QColor &color, const QRectF &area)
{
    if (!iconFontInstalled())
        return;
    const qreal side = std::min(area.width(), area.height());
    QFont font(iconFamily);
    font.setPixelSize(std::max(1, qRound(side)));
    // A missing glyph must not be drawn from another font as letters.
    font.setStyleStrategy(QFont::NoFontMerging);
    QTextLayout layout(iconName(shape), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    // Drawn only when the name became one glyph: a name the font does not know would show as text.
    if (runs.size() != 1 || runs.constFirst().glyphIndexes().size() != 1)
        return;
    painter.save();
    painter.setPen(color);
    layout.draw(&painter, area.center() - QPointF(line.naturalTextWidth() / 2, line.height() / 2));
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
