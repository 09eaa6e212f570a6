#pragma once

#include <QWidget>

namespace hozonix {

// What a store without documents shows in place of the empty list: a short welcome and the ways
// in, each one click away.
class WelcomePane : public QWidget
{
    Q_OBJECT
public:
    explicit WelcomePane(QWidget *parent = nullptr);

Q_SIGNALS:
    void registerRequested();
    void intakeFolderRequested();
    void mailIntakeRequested();
};

} // namespace hozonix
