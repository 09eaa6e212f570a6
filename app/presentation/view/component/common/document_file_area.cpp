/*
 * Holds one document's content in a bordered frame, and offers a row of buttons for the document's
 * group. The frame owns the widget it shows and remembers the file behind it; the row's buttons
 * just emit signals and leave the work to its owner.
 */
#include "document_file_area.h"

#include "document_viewer.h"
#include "my_button.h"
#include "palette.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

DocumentFrame::DocumentFrame(QWidget *parent)
    : QWidget(parent)
    , m_box(new QVBoxLayout(this))
{
    setObjectName(u"documentFrame"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#documentFrame { border: 2px solid %1; border-radius: 4px; background: white; }"_s.arg(
        palette::primary.name()));
    m_box->setContentsMargins(2, 2, 2, 2);
}

void DocumentFrame::showFile(qint64 fileTypeId, const QString &path, const std::function<QWidget *()> &empty)
{
    // Type and path together are the key, so type 2 with path a.pdf gives 2|a.pdf. Plain content
    // has an empty key and thus never matches.
    const QString file = QString::number(fileTypeId) % u'|' % path;
    if (m_content && file == m_shownFile)
        return;
    showContent(makeDocumentViewer(fileTypeId, path, empty));
    // Set after showContent(), which clears the key.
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

GroupRow::GroupRow(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_related(new MyButton(u"関連ファイル"_s, [this] { Q_EMIT relatedRequested(); }, 130, 50, this))
    , m_choose(new MyButton(u"選　択"_s, [this] { Q_EMIT chooseRequested(); }, 100, 50, this))
    , m_release(new MyButton(u"解 除"_s, [this] { Q_EMIT releaseRequested(); }, 100, 50, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_related, 0, Qt::AlignBottom);
    m_layout->addWidget(m_choose, 0, Qt::AlignBottom);
    m_layout->addWidget(m_release, 0, Qt::AlignBottom);
}

void GroupRow::setNameBox(QWidget *box)
{
    delete m_nameBox;
    m_nameBox = box;
    // Index 0 keeps the box ahead of the buttons, and stretch 1 gives it the spare width.
    m_layout->insertWidget(0, m_nameBox, 1);
}

void GroupRow::setChoices(bool hasGroup, bool canChoose)
{
    m_related->setEnabled(hasGroup);
    m_release->setEnabled(hasGroup);
    m_choose->setEnabled(canChoose);
}

} // namespace hozonix
