#include "file_drop_area.h"

#include "icon_mark.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

FileDropArea::FileDropArea(QWidget *parent)
    : QWidget(parent)
    , m_icon(new IconMark(IconShape::upload, palette::primary, 150, this))
    , m_text(new QLabel(u"登録するファイルをドラッグアンドドロップしてください\n(登録ができるファイルはPDF、JPG、PNGです)"_s, this))
{
    setObjectName(u"fileDropArea"_s);
    setAcceptDrops(true);
    m_text->setObjectName(u"dropText"_s);
    m_text->setAlignment(Qt::AlignCenter);
    scaled::setStyleSheet(m_text, u"font-size: 16px;"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addWidget(m_text);
    layout->addStretch();
    setHovered(false);
}

void FileDropArea::setHovered(bool hovered)
{
    m_hovered = hovered;
    const QColor color = hovered ? palette::question : palette::primary;
    m_icon->setColor(color);
    QPalette textColors = m_text->palette();
    textColors.setColor(QPalette::WindowText, color);
    m_text->setPalette(textColors);
}

void FileDropArea::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    setHovered(true);
}

void FileDropArea::dragLeaveEvent(QDragLeaveEvent *)
{
    setHovered(false);
}

void FileDropArea::dropEvent(QDropEvent *event)
{
    setHovered(false);
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    event->acceptProposedAction();
    if (!paths.isEmpty())
        Q_EMIT filesDropped(paths);
}

} // namespace hozonix
