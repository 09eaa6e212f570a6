#pragma once

#include "painted_icon.h"

#include <QWidget>

class QLabel;

namespace hozonix {

// The heading line of a page: an icon and a title, centred, in blue.
class PageHeader : public QWidget
{
    Q_OBJECT
public:
    PageHeader(IconShape icon, const QString &title, QWidget *parent = nullptr);
    QString title() const;

private:
    QLabel *m_title;
};

} // namespace hozonix
