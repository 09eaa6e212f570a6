#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace hozonix {

// The program's icons, drawn from simple shapes so that they look the same on every desktop
// whatever icon theme it has.
enum class IconShape { warning, question, information, home, search, backup, restore, info, chevronLeft, chevronRight, trash, document, download };

QPixmap paintedPixmap(IconShape shape, const QColor &color, int size, qreal devicePixelRatio = 1.0);
QIcon paintedIcon(IconShape shape, const QColor &color, int size = 24);

} // namespace hozonix
