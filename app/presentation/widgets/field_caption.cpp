/*
 * Builds the small coloured label that marks a field as required or optional.
 */
#include "field_caption.h"

#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace hozonix {

QWidget *FieldCaption::display(CaptionKind kind, QWidget *parent)
{
    // No widget is made here, so callers must test the result before using it.
    if (kind == CaptionKind::none)
        return nullptr;
    const bool required = kind == CaptionKind::required;
    auto *badge = new QLabel(required ? u"必須"_s : u"任意"_s, parent);
    badge->setObjectName(u"captionBadge"_s);
    // Required takes the alert colour, optional a grey; the rest of the style is shared.
    scaled::setStyleSheet(badge, u"background: %1; color: white; font-weight: bold; font-size: 12pt; border-radius: 6px;"
                         " padding: 0 6px;"_s.arg(required ? palette::alert.name() : u"#9e9e9e"_s));
    return badge;
}

} // namespace hozonix
