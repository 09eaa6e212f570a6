#pragma once

#include <QWidget>

namespace hozonix {

// A modal layer over the whole window: a dimmed backdrop with a centred card. It takes the
// window's mouse and keyboard while it stands, keeps itself above pages swapped in later, and
// a click on the backdrop or Escape dismisses it. Subclasses supply the card and their result.
class ModalOverlay : public QWidget
{
    Q_OBJECT
public:
    ~ModalOverlay() override;

    // The window over which an overlay for this screen stands.
    static QWidget *windowFor(QWidget *context);

protected:
    explicit ModalOverlay(QWidget *window);

    // Places the card in the middle and shows the overlay.
    void present(QWidget *card);
    QWidget *card() const { return m_card; }
    // The user closed the overlay without an answer.
    virtual void dismiss() = 0;
    // Takes the overlay away; call once the result has been sent.
    void finish();
    bool isFinished() const { return m_finished; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool isTopmost() const;

    QWidget *m_window;
    QWidget *m_card = nullptr;
    bool m_finished = false;
};

} // namespace hozonix
