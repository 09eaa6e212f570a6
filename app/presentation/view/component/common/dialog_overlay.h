#pragma once

#include "utilities/dialog_presenter.h"

#include <QWidget>

class QHBoxLayout;

namespace hozonix {

// A standard dialog drawn over the whole window: a dimmed backdrop with a centred card.
// It is modal for the window's mouse and keyboard, and a click on the backdrop dismisses it.
class DialogOverlay : public QWidget
{
    Q_OBJECT
public:
    DialogOverlay(QWidget *window, const DialogRequest &request);
    ~DialogOverlay() override;

    // The window over which a dialog for this screen stands.
    static QWidget *windowFor(QWidget *context);

Q_SIGNALS:
    void answered(hozonix::DialogAnswer answer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildCard(const DialogRequest &request);
    void addButton(QHBoxLayout *row, const QString &label, DialogAnswer answer, bool isDefault);
    void finish(DialogAnswer answer);
    bool isTopmost() const;
    void keepOnTop();

    QWidget *m_window;
    QWidget *m_card = nullptr;
    bool m_finished = false;
};

} // namespace hozonix
