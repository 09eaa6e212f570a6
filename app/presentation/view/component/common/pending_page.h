#pragma once

#include "full_page.h"

namespace hozonix {

// A page that a later version fills: its title, one line about what it will show, "閉じる".
class PendingPage : public FullPage
{
    Q_OBJECT
public:
    PendingPage(const QString &title, const QString &text, QWidget *parent = nullptr);
};

} // namespace hozonix
