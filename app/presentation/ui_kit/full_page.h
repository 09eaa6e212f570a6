#pragma once

#include "input_lock.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;

namespace hozonix {

// A page that opens over the whole window and returns to the screen below when it closes.
// While it stands it owns the keyboard: it takes the focus, Tab stays inside it, Escape presses
// its back button, and what lies below takes no input until the page has gone.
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
    // The button whose press Escape repeats ("キャンセル", "戻る", "閉じる").
    QAbstractButton *setEscapeButton(QAbstractButton *button);
    // Lays out a page that only reads: the title bar, the body, a thin line and an action bar 100
    // high with `actions` from the left and "閉じる" (which Escape repeats) on the right.
    void arrangeClosablePage(const QString &title, QLayout *body, const QList<QWidget *> &actions = {});

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void cover(QWidget *window);

    std::vector<InputLock> m_covered;
    QPointer<QAbstractButton> m_escapeButton;
    bool m_closedSent = false;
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
