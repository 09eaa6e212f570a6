#pragma once

#include "document_printing.h"

#include <QGraphicsView>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class QGraphicsPixmapItem;

namespace hozonix {

// A stored or chosen PDF with the PDF component's own paging and scrolling (Qt PDF, from the PDF
// module loaded on first use). A double click sets
// the zoom to 2 at zoom 1, and back to 1 otherwise; Ctrl+wheel and Ctrl+Plus/Minus zoom in steps,
// Ctrl+0 goes back to 1. Zoom 1 shows the page as large as the window's scale makes everything.
class PdfViewer : public QWidget, public PrintableDocument
{
    Q_OBJECT
public:
    explicit PdfViewer(const QString &path, QWidget *parent = nullptr);
    // Why the file could not be shown, or empty.
    QString loadError() const { return m_loadError; }
    qreal zoom() const;
    void setZoom(qreal zoom);
    void toggleZoom();
    void zoomBy(int steps);
    void print(QPrinter &printer) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *m_document = nullptr;
    QAbstractScrollArea *m_view = nullptr; // none when the PDF module could not be loaded
    QString m_loadError;
    qreal m_zoom = 1.0;
};

// An image the user can pan (drag) and zoom (wheel). A double click zooms to three times around
// the clicked point, and a second one goes back to the whole image.
class ImageViewer : public QGraphicsView, public PrintableDocument
{
    Q_OBJECT
public:
    explicit ImageViewer(const QString &path, QWidget *parent = nullptr);
    bool hasImage() const { return m_hasImage; }
    qreal currentScale() const { return m_scale; }
    void toggleZoom(QPoint at);
    void print(QPrinter &printer) const override;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitWhole();

    QGraphicsPixmapItem *m_item = nullptr;
    bool m_hasImage = false;
    qreal m_scale = 1.0;
};

// Whether files of the type are documents the viewers show (PDF, JPEG, PNG, saved mails).
bool isDocumentFileType(qint64 fileTypeId);

// "このファイルを表示できません" with the file's name, the reason, and "他のアプリで開く" (the
// desktop's own viewer for the file).
QWidget *makeUnviewableMessage(const QString &path, const QString &reason);

// Which viewer a file type gets: 1 the PDF viewer, 2 and 3 the image viewer, 0 the screen's own
// placeholder (may be empty), anything else nothing (a saved mail is shown by the document frame
// from what the reader read). A file that cannot be read shows why.
QWidget *makeDocumentViewer(qint64 fileTypeId, const QString &path, const std::function<QWidget *()> &placeholder = {});

} // namespace hozonix
