#pragma once

#include <QWidget>

namespace hozonix {

// A page that so far shows only its heading.
class HeadingPage : public QWidget
{
    Q_OBJECT
public:
    explicit HeadingPage(const QString &title, QWidget *parent = nullptr);
};

} // namespace hozonix
