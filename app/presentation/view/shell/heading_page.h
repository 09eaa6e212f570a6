#pragma once

#include "presentation/view/component/common/painted_icon.h"

#include <QWidget>

namespace hozonix {

// A page that so far shows only its heading.
class HeadingPage : public QWidget
{
    Q_OBJECT
public:
    HeadingPage(IconShape icon, const QString &title, QWidget *parent = nullptr);
};

} // namespace hozonix
