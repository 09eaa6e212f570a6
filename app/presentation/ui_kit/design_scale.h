#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QBoxLayout;
class QLayout;
class QWidget;

namespace hozonix {

// The window's scale. Every screen is drawn for a 1280 x 900 window and states its sizes in those
// design units; this object turns them into pixels for the window's real size: widths by the
// width ratio, heights by the height ratio, and fonts, lines and radii by the width ratio (text
// is not held back to the smaller of the two ratios).
//
// There is one scale for the program, following the main window. Until a window is followed,
// and after it is gone, the scale is 1. Resizes are gathered: the screens are rescaled once the
// window has kept its size for a moment, not on every step of a drag.
class DesignScale : public QObject
{
    Q_OBJECT
public:
    static constexpr QSize designSize{1280, 900};
    static constexpr QSize largestSize{1800, 1200};

    static DesignScale &instance();

    void follow(QWidget *window);

    qreal widthRatio() const { return m_widthRatio; }
    qreal heightRatio() const { return m_heightRatio; }

    int width(qreal designWidth) const;
    int height(qreal designHeight) const;
    QSize size(qreal designWidth, qreal designHeight) const;
    // Icons and pictures keep their shape: both sides follow the width ratio, as text does.
    QSize square(qreal designSide) const;
    QMargins margins(qreal left, qreal top, qreal right, qreal bottom) const;
    qreal fontSize(qreal designSize) const;
    int line(qreal designWidth) const;
    // A style sheet with its lengths ("14px", "30pt") given in design units.
    QString styleSheet(const QString &designSheet) const;

    // Calls apply now and again after every change of scale, for as long as context lives.
    void bind(QObject *context, std::function<void()> apply);

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DesignScale();
    // Takes the window's size as it is now.
    void settle();
    void setWindowSize(QSize size);

    QPointer<QWidget> m_window;
    QTimer m_settleTimer;
    qreal m_widthRatio = 1.0;
    qreal m_heightRatio = 1.0;
    qreal m_baseFontPoints = 0;
};

// Sizes of widgets and layouts given in design units, kept in step with the scale.
namespace scaled {
void setFixedSize(QWidget *widget, qreal width, qreal height);
void setFixedWidth(QWidget *widget, qreal width);
void setFixedHeight(QWidget *widget, qreal height);
void setMinimumSize(QWidget *widget, qreal width, qreal height);
void setMinimumWidth(QWidget *widget, qreal width);
void setMinimumHeight(QWidget *widget, qreal height);
void setMaximumWidth(QWidget *widget, qreal width);
void setIconSize(QAbstractButton *button, qreal size);
void setIconSize(QAbstractItemView *view, qreal size);
void setStyleSheet(QWidget *widget, const QString &designSheet);
void setContentsMargins(QLayout *layout, qreal left, qreal top, qreal right, qreal bottom);
void setSpacing(QLayout *layout, qreal spacing);
void addSpacing(QBoxLayout *layout, qreal spacing);
} // namespace scaled

} // namespace hozonix
