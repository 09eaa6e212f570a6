#pragma once

#include <QLabel>

namespace hozonix {

// The heading at the top of a page.
class PageHeader : public QLabel
{
    Q_OBJECT
public:
    explicit PageHeader(const QString &title, QWidget *parent = nullptr);
};

} // namespace hozonix
