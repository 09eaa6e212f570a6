#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>

namespace hozonix {

// A page that opens over the whole window and returns to the screen below when it closes.
class FullPage : public QWidget
{
    Q_OBJECT
public:
    // Shows the page over the window of `context` and waits until it closes.
    static QCoro::Task<void> open(QWidget *context, FullPage *page);

Q_SIGNALS:
    void closed();

protected:
    explicit FullPage(QWidget *parent = nullptr);
    void closePage();
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The title bar of a full page.
class PageTitleBar : public QWidget
{
    Q_OBJECT
public:
    // With `onClose`, the bar has a close control that runs it.
    explicit PageTitleBar(const QString &title, QWidget *parent = nullptr, std::function<void()> onClose = {});
};

} // namespace hozonix
