#pragma once

class QWidget;

namespace hozonix {

// The badge after a field's caption: none, "任意" (optional) or "必須" (required).
enum class CaptionKind { none, any, required };

class FieldCaption
{
public:
    // The badge for the kind, or nullptr for none.
    static QWidget *display(CaptionKind kind, QWidget *parent);
};

} // namespace hozonix
