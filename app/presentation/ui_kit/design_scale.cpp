/*
 * Turns lengths stated in design units into pixels and applies them again whenever the followed
 * window settles at a new size. A resize restarts a timer; its timeout reaches settle and then
 * setWindowSize, which stores the two ratios, changes the application font and emits changed. The
 * helpers in scaled give bind a lambda that asks the scale afresh on each run, so a widget or
 * layout is sized at once and again after each change.
 */
#include "design_scale.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Long enough to let a drag of the window's edge end, short enough not to be noticed.
constexpr int settleMilliseconds = 60;

// Rounds to the nearest pixel, halves away from zero: 10 units at a ratio of 1.25 make 12.5, so
// 13.
int scaledLength(qreal designLength, qreal ratio)
{
    return int(std::lround(designLength * ratio));
}

} // namespace

DesignScale &DesignScale::instance()
{
    // Created on first use and never deleted, so no destructor runs at program exit, when the
    // QApplication may already be gone.
    static auto *scale = new DesignScale;
    return *scale;
}

DesignScale::DesignScale()
{
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(settleMilliseconds);
    connect(&m_settleTimer, &QTimer::timeout, this, &DesignScale::settle);
}

// `window` must not be null. A window followed earlier loses its filter and its destroyed
// connection first, so it can no longer drive the scale.
void DesignScale::follow(QWidget *window)
{
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    // The program's own text size, before any scale was applied to it.
    if (m_baseFontPoints <= 0)
        m_baseFontPoints = QApplication::font().pointSizeF();
    window->installEventFilter(this);
    // The window tells of its end before its screens are gone: they must not be rescaled
    // half-destroyed, so the scale goes back to 1 once they are.
    connect(window, &QObject::destroyed, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] {
                // By the time this queued call runs another window may be followed; its scale is
                // then left alone.
                if (!m_window)
                    setWindowSize(designSize);
            },
            Qt::QueuedConnection);
    });
    // Takes the present size at once, without waiting for a first resize.
    settle();
}

bool DesignScale::eventFilter(QObject *watched, QEvent *event)
{
    // Starting a running timer begins its interval again, so the wait counts from the last resize.
    // The event itself is passed on.
    if (watched == m_window && event->type() == QEvent::Resize)
        m_settleTimer.start();
    return QObject::eventFilter(watched, event);
}

void DesignScale::settle()
{
    // follow may call this while a timeout is still pending; stopping it spares a second pass.
    m_settleTimer.stop();
    if (m_window)
        setWindowSize(m_window->size());
}

void DesignScale::setWindowSize(QSize size)
{
    // A window manager may ignore the window's limits; the screens keep to them all the same.
    const QSize bounded = size.expandedTo(designSize).boundedTo(largestSize);
    const qreal widthRatio = qreal(bounded.width()) / designSize.width();
    const qreal heightRatio = qreal(bounded.height()) / designSize.height();
    // Also ends resizes beyond the limits: going from 2000 to 2500 wide keeps the ratio at
    // 1.40625, and nobody is told.
    if (qFuzzyCompare(widthRatio, m_widthRatio) && qFuzzyCompare(heightRatio, m_heightRatio))
        return;
    m_widthRatio = widthRatio;
    m_heightRatio = heightRatio;
    // Text that no screen sizes itself (entries, lists, Qt's own dialogs) grows with the rest.
    if (m_baseFontPoints > 0) {
        // Starts from the base size, not the current one, or the changes would multiply: base 10
        // becomes 12.5 at 1.25 and is 10 again at 1.0.
        QFont font = QApplication::font();
        font.setPointSizeF(fontSize(m_baseFontPoints));
        QApplication::setFont(font);
    }
    // Comes last, since the bound functions read the ratios set above.
    Q_EMIT changed();
}

int DesignScale::width(qreal designWidth) const
{
    return scaledLength(designWidth, m_widthRatio);
}

int DesignScale::height(qreal designHeight) const
{
    return scaledLength(designHeight, m_heightRatio);
}

QSize DesignScale::size(qreal designWidth, qreal designHeight) const
{
    return {width(designWidth), height(designHeight)};
}

QSize DesignScale::square(qreal designSide) const
{
    return {width(designSide), width(designSide)};
}

QMargins DesignScale::margins(qreal left, qreal top, qreal right, qreal bottom) const
{
    return {width(left), height(top), width(right), height(bottom)};
}

// Keeps one decimal: 13 at 1.25 is 16.25, which becomes 16.3.
qreal DesignScale::fontSize(qreal designSize) const
{
    return std::round(designSize * m_widthRatio * 10) / 10;
}

int DesignScale::line(qreal designWidth) const
{
    // A hairline stays visible however the window is sized.
    return designWidth > 0 ? std::max(1, width(designWidth)) : 0;
}

// Copies the text between lengths unchanged and replaces each number before px or pt. At a width
// ratio of 1.25, "padding: 4px; font-size: 11pt" becomes "padding: 5px; font-size: 13.8pt".
// Vertical lengths follow the width ratio too, and 0px stays 0 because line raises only positive
// lengths to 1.
QString DesignScale::styleSheet(const QString &designSheet) const
{
    static const QRegularExpression length(uR"((\d+(?:\.\d+)?)(px|pt)\b)"_s);
    QString sheet;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &match : length.globalMatch(designSheet)) {
        sheet += QStringView(designSheet).sliced(copied, match.capturedStart() - copied);
        const qreal value = match.captured(1).toDouble();
        const QString unit = match.captured(2);
        sheet += (unit == u"pt"_s ? QString::number(fontSize(value)) : QString::number(line(value))) + unit;
        copied = match.capturedEnd();
    }
    // What follows the last length, or the whole sheet when it has none.
    sheet += QStringView(designSheet).sliced(copied);
    return sheet;
}

// `context` should be the object that `apply` touches: the connection ends with it, so a raw
// pointer captured in `apply` is not used after its object is gone. Binding the same property
// twice keeps both functions; they run in the order bound, so the later one wins.
void DesignScale::bind(QObject *context, std::function<void()> apply)
{
    apply();
    connect(this, &DesignScale::changed, context, std::move(apply));
}

namespace scaled {

namespace {

DesignScale &scale()
{
    return DesignScale::instance();
}

} // namespace

void setFixedSize(QWidget *widget, qreal width, qreal height)
{
    scale().bind(widget, [=] { widget->setFixedSize(scale().size(width, height)); });
}

void setFixedWidth(QWidget *widget, qreal width)
{
    scale().bind(widget, [=] { widget->setFixedWidth(scale().width(width)); });
}

void setFixedHeight(QWidget *widget, qreal height)
{
    scale().bind(widget, [=] { widget->setFixedHeight(scale().height(height)); });
}

void setMinimumSize(QWidget *widget, qreal width, qreal height)
{
    scale().bind(widget, [=] { widget->setMinimumSize(scale().size(width, height)); });
}

void setMinimumWidth(QWidget *widget, qreal width)
{
    scale().bind(widget, [=] { widget->setMinimumWidth(scale().width(width)); });
}

void setMinimumHeight(QWidget *widget, qreal height)
{
    scale().bind(widget, [=] { widget->setMinimumHeight(scale().height(height)); });
}

void setMaximumWidth(QWidget *widget, qreal width)
{
    scale().bind(widget, [=] { widget->setMaximumWidth(scale().width(width)); });
}

void setIconSize(QAbstractButton *button, qreal size)
{
    scale().bind(button, [=] { button->setIconSize(scale().square(size)); });
}

void setIconSize(QAbstractItemView *view, qreal size)
{
    scale().bind(view, [=] { view->setIconSize(scale().square(size)); });
}

void setStyleSheet(QWidget *widget, const QString &designSheet)
{
    scale().bind(widget, [=] { widget->setStyleSheet(scale().styleSheet(designSheet)); });
}

void setContentsMargins(QLayout *layout, qreal left, qreal top, qreal right, qreal bottom)
{
    scale().bind(layout, [=] { layout->setContentsMargins(scale().margins(left, top, right, bottom)); });
}

// The direction is read once, here; a later change of the box's direction does not switch the
// ratio. Layouts that are not boxes use the height ratio.
void setSpacing(QLayout *layout, qreal spacing)
{
    // The gap runs across a row's width or down a column's height.
    auto *box = qobject_cast<QBoxLayout *>(layout);
    const bool across = box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft);
    scale().bind(layout, [=] { layout->setSpacing(across ? scale().width(spacing) : scale().height(spacing)); });
}

// The gap belongs to the layout, and the bound function keeps a plain pointer to it, so it must
// not be taken out and deleted while the layout lives. In a column at a height ratio of 4/3, 6
// units become 8 pixels.
void addSpacing(QBoxLayout *layout, qreal spacing)
{
    const bool across = layout->direction() == QBoxLayout::LeftToRight || layout->direction() == QBoxLayout::RightToLeft;
    auto *gap = new QSpacerItem(0, 0);
    layout->addSpacerItem(gap);
    scale().bind(layout, [=] {
        const int length = across ? scale().width(spacing) : scale().height(spacing);
        gap->changeSize(across ? length : 0, across ? 0 : length, across ? QSizePolicy::Fixed : QSizePolicy::Minimum,
                        across ? QSizePolicy::Minimum : QSizePolicy::Fixed);
        // A spacer's new size takes effect only once its layout is invalidated.
        layout->invalidate();
    });
}

} // namespace scaled

} // namespace hozonix
