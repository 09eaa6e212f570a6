/*
 * Makes the widget for a file from its type number: a PDF or image viewer, a placeholder, or a
 * message with the reason and a button for another app. The viewers load in their constructors and
 * keep the outcome, so makeDocumentViewer builds one, asks it, and on failure deletes it and
 * returns the message instead. Both viewers hold a zoom factor of their own. For a PDF it is
 * multiplied by the design scale before it reaches the view; for an image, 1 means the whole
 * picture fits, and that fit is redone on every show and resize.
 */
#include "document_viewer.h"

#include "pdf_library.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/url_opener.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/action_button.h"
#include "utilities/error_text.h"

#include <QAbstractScrollArea>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

} // namespace

bool isDocumentFileType(qint64 fileTypeId)
{
    // Wider than makeDocumentViewer, which builds viewers for 1 to 3 and returns null for 4 and 5.
    return fileTypeId >= 1 && fileTypeId <= 5;
}

QWidget *makeUnviewableMessage(const QString &path, const QString &reason)
{
    auto *box = new QWidget;
    box->setObjectName(u"viewerUnviewable"_s);
    auto *layout = new QVBoxLayout(box);
    auto *message = new QLabel(u"このファイルを表示できません。\n"_s % QFileInfo(path).fileName() % u"\n（"_s % reason
                               % u"）"_s);
    message->setObjectName(u"viewerMessage"_s);
    // File names and reasons may hold characters that look like markup; plain text shows them as
    // they are.
    message->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    scaled::setStyleSheet(message, u"color: %1; font-size: 15px;"_s.arg(palette::alert.name()));
    // Runs long after this function has returned, hence the copies. The box owns the button, so it
    // is there whenever the button is clicked.
    const auto openInOtherApp = [box, path] {
        UserAction::run(box, u"DocumentViewer.openElsewhere"_s, [box, path] {
            if (!UrlOpener::instance().open(QUrl::fromLocalFile(path)))
                Dialogs::alertDialog(u"このファイルを開けるアプリが見つかりません。"_s, box, u"ファイルの表示"_s);
        });
    };
    auto *openElsewhere = new ActionButton(u"他のアプリで開く"_s, openInOtherApp, 180, 40, box);
    openElsewhere->setObjectName(u"openElsewhereButton"_s);
    layout->addStretch(1);
    layout->addWidget(message);
    layout->addWidget(openElsewhere, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

PdfViewer::PdfViewer(const QString &path, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"pdfViewer"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const PdfFunctions *pdf = nullptr;
    try {
        // Getting the functions can throw. The constructor then ends without a document or view,
        // which is why the methods below test those pointers.
        pdf = &pdf_library::functions();
    } catch (const std::exception &error) {
        m_loadError = errorText(error);
        return;
    }
    m_document = pdf->createDocument(this);
    m_view = pdf->createView(m_document, this);
    // The factor sent to the view includes the design's width ratio, so the callback sends it
    // again with the zoom unchanged.
    DesignScale::instance().bind(this, [this] { setZoom(m_zoom); });
    // Mouse and wheel events arrive at the viewport but key presses at the scroll area, so both
    // are filtered.
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    layout->addWidget(m_view);
    // pdfLoadFailure has a text for every failure, so an empty loadError() means the PDF was
    // loaded.
    if (const PdfLoadResult result = pdf->load(m_document, path); result != PdfLoadResult::loaded)
        m_loadError = pdfLoadFailure(result);
}

qreal PdfViewer::zoom() const
{
    return m_zoom;
}

void PdfViewer::setZoom(qreal zoom)
{
    // Kept without the width ratio: zoom 2.0 at a ratio of 1.5 sends 3.0 to the view, while zoom()
    // still answers 2.0.
    m_zoom = zoom;
    if (m_view)
        pdf_library::functions().setZoomFactor(m_view, zoom * DesignScale::instance().widthRatio());
}

void PdfViewer::print(QPrinter &printer) const
{
    if (m_document)
        document_printing::printPdf(*m_document, printer);
}

void PdfViewer::toggleZoom()
{
    // Any zoom other than 1 goes back to 1 first; only from there does it go to 2.
    setZoom(qFuzzyCompare(zoom(), 1.0) ? 2.0 : 1.0);
}

void PdfViewer::zoomBy(int steps)
{
    constexpr qreal step = 1.25;
    // Steps multiply: two steps in from 1.0 give 1.5625, one step out gives 0.8. The result stays
    // between 0.25 and 8.
    setZoom(std::clamp(zoom() * std::pow(step, steps), 0.25, 8.0));
}

bool PdfViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_view)
        return QWidget::eventFilter(watched, event);
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        toggleZoom();
        return true;
    }
    if (watched == m_view->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Without Ctrl the event falls through and scrolls. A purely sideways movement has y = 0
        // and would otherwise count as zooming out.
        if (wheel->modifiers().testFlag(Qt::ControlModifier) && wheel->angleDelta().y() != 0) {
            zoomBy(wheel->angleDelta().y() > 0 ? 1 : -1);
            return true;
        }
    }
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers().testFlag(Qt::ControlModifier)) {
            switch (key->key()) {
            case Qt::Key_Plus:
            // On many keyboards plus is Shift with the equals key, so Ctrl and that key zoom in
            // without Shift.
            case Qt::Key_Equal:
                zoomBy(1);
                return true;
            case Qt::Key_Minus:
                zoomBy(-1);
                return true;
            case Qt::Key_0:
                setZoom(1.0);
                return true;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

ImageViewer::ImageViewer(const QString &path, QWidget *parent)
    : QGraphicsView(parent)
{
    setObjectName(u"imageViewer"_s);
    setScene(new QGraphicsScene(this));
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::NoFrame);
    // Dragging pans; scroll bars would only steal room from the fitted image.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QImageReader reader(path);
    // Applies the orientation stored in the file, so a photo taken sideways appears upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // The scene stays empty and m_hasImage is not set, which is how makeDocumentViewer learns of
    // the failure.
    if (image.isNull())
        return;
    m_hasImage = true;
    m_item = new QGraphicsPixmapItem(QPixmap::fromImage(image));
    m_item->setTransformationMode(Qt::SmoothTransformation);
    scene()->addItem(m_item);
    // fitWhole fits this rectangle, so it must be exactly the picture.
    scene()->setSceneRect(image.rect());
}

void ImageViewer::print(QPrinter &printer) const
{
    // Prints the whole picture at its own resolution, whatever part or zoom is on screen.
    if (m_item)
        document_printing::printImage(m_item->pixmap().toImage(), printer);
}

void ImageViewer::fitWhole()
{
    if (m_hasImage)
        fitInView(sceneRect(), Qt::KeepAspectRatio);
}

void ImageViewer::toggleZoom(QPoint at)
{
    if (qFuzzyCompare(m_scale, 1.0)) {
        // Zoom in around the clicked point: it stays under the pointer.
        const QPointF focus = mapToScene(at);
        scale(3.0, 3.0);
        // Where the clicked point landed after scaling. If the click was at x = 100 and the point
        // is now at 260, the bar moves by 160 and brings it back. The bars are hidden but still
        // set the position.
        const QPointF moved = mapFromScene(focus);
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(moved.x() - at.x()));
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(moved.y() - at.y()));
        m_scale = 3.0;
    } else {
        m_scale = 1.0;
        // Fitting replaces the current scale, so the earlier zoom need not be divided out.
        fitWhole();
    }
}

void ImageViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    toggleZoom(event->position().toPoint());
}

void ImageViewer::wheelEvent(QWheelEvent *event)
{
    const qreal factor = event->angleDelta().y() > 0 ? 1.15 : 1.0 / 1.15;
    // Never smaller than the fitted picture: one notch out from 1.1 gives about 0.96, which
    // becomes 1 and leads to a fresh fit.
    const qreal next = std::clamp(m_scale * factor, 1.0, 8.0);
    if (qFuzzyCompare(next, 1.0)) {
        m_scale = 1.0;
        fitWhole();
    } else {
        // scale() multiplies what is already applied, so only the ratio is passed. From 7.5 a
        // notch in is cut to 8, and the ratio is 8 / 7.5, about 1.07.
        scale(next / m_scale, next / m_scale);
        m_scale = next;
    }
    event->accept();
}

void ImageViewer::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    // Before it is shown the view may not have its real size, so the first fit waits until here.
    if (qFuzzyCompare(m_scale, 1.0))
        fitWhole();
}

void ImageViewer::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // A picture the user has zoomed keeps its scale when the window changes size.
    if (qFuzzyCompare(m_scale, 1.0))
        fitWhole();
}

QWidget *makeDocumentViewer(qint64 fileTypeId, const QString &path, const std::function<QWidget *()> &placeholder)
{
    switch (fileTypeId) {
    case 0:
        return placeholder ? placeholder() : nullptr;
    case 1: {
        auto *viewer = new PdfViewer(path);
        if (viewer->loadError().isEmpty())
            return viewer;
        // Copied out before the viewer that holds it is deleted.
        const QString reason = viewer->loadError();
        delete viewer;
        return makeUnviewableMessage(path, reason);
    }
    case 2:
    case 3: {
        auto *viewer = new ImageViewer(path);
        if (viewer->hasImage())
            return viewer;
        delete viewer;
        QImageReader reader(path);
        return makeUnviewableMessage(path, QFileInfo::exists(path) ? reader.errorString() : u"ファイルが見つかりません"_s);
    }
    default:
        return nullptr;
    }
}

} // namespace hozonix
