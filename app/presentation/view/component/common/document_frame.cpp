/*
 * Shows one widget at a time inside a bordered white frame, styled and spaced through the scaled
 * helpers. showFile() builds a viewer and passes it to showContent(), which replaces the old
 * widget.
 */
#include "document_frame.h"

#include "design_scale.h"
#include "document_viewer.h"
#include "palette.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

DocumentFrame::DocumentFrame(QWidget *parent)
    : QWidget(parent)
    , m_box(new QVBoxLayout(this))
{
    setObjectName(u"documentFrame"_s);
    setAttribute(Qt::WA_StyledBackground);
    scaled::setStyleSheet(this, u"#documentFrame { border: 2px solid %1; border-radius: 4px; background: white; }"_s.arg(
        palette::primary.name()));
    scaled::setContentsMargins(m_box, 2, 2, 2, 2);
}

void DocumentFrame::showFile(qint64 fileTypeId, const QString &path, const std::function<QWidget *()> &empty)
{
    const QString file = QString::number(fileTypeId) % u'|' % path;
    if (m_content && file == m_shownFile)
        return;
    showContent(makeDocumentViewer(fileTypeId, path, empty));
    // Stored last, because showContent() clears it; a key set earlier would be lost and the same
    // viewer rebuilt at the next call.
    m_shownFile = file;
}

void DocumentFrame::showContent(QWidget *content)
{
    delete m_content;
    m_content = content;
    m_shownFile.clear();
    if (m_content)
        m_box->addWidget(m_content);
}

} // namespace hozonix
