#pragma once

#include <QColor>
#include <QIcon>

class QPainter;

namespace hozonix {

// The program's icons, drawn from one icon font so that they look the same on every desktop
// whatever icon theme it has, and sharp at any size.
enum class IconShape { warning, question, information, home, search, backup, restore, info, chevronLeft, chevronRight, trash, document, download, upload, settings };

// Draws the icon as the largest square that fits the area, centred in it.
void paintIcon(QPainter &painter, IconShape shape, const QColor &color, const QRectF &area);
QIcon paintedIcon(IconShape shape, const QColor &color);

} // namespace hozonix
