/*
 * Shows how far the background reading has come, taking its state from the DocumentReadingQueue
 * instance and keeping none of its own. The button switches the queue's paused state, and each
 * progressChanged runs refresh, which sets the texts and the visibility again.
 */
#include "reading_progress_line.h"

#include "application/services/reading/document_reading_queue.h"
#include "presentation/ui_kit/design_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace hozonix {

ReadingProgressLine::ReadingProgressLine(QWidget *parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
    , m_pause(new QPushButton(this))
{
    setObjectName(u"readingProgress"_s);
    m_text->setObjectName(u"readingProgressText"_s);
    m_pause->setObjectName(u"readingPauseButton"_s);
    // A click on the button leaves the keyboard focus where it was.
    m_pause->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    scaled::setContentsMargins(layout, 20, 0, 0, 0);
    scaled::setSpacing(layout, 10);
    layout->addWidget(m_text);
    layout->addWidget(m_pause);
    DocumentReadingQueue &queue = DocumentReadingQueue::instance();
    connect(m_pause, &QPushButton::clicked, this, [&queue] { queue.setPaused(!queue.isPaused()); });
    connect(&queue, &DocumentReadingQueue::progressChanged, this, &ReadingProgressLine::refresh);
    // Gives the line its first state without waiting for a signal.
    refresh();
}

void ReadingProgressLine::refresh()
{
    const DocumentReadingQueue &queue = DocumentReadingQueue::instance();
    // A stop reason outranks the counts: the line is then shown even with no work left, and
    // without the button.
    if (!queue.stopReason().isEmpty()) {
        m_text->setText(u"文書の読み取りを止めました（"_s % queue.stopReason() % u"）"_s);
        m_pause->hide();
        show();
        return;
    }
    const QLocale numbers(QLocale::Japanese, QLocale::Japan);
    // Numbers are grouped: 1200 done of 45000 gives "1,200／45,000".
    const QString counts = numbers.toString(queue.done()) % u"／"_s % numbers.toString(queue.total());
    m_text->setText((queue.isPaused() ? u"文書の読み取りを一時停止中 "_s : u"文書を読み取り中 "_s) % counts);
    m_pause->setText(queue.isPaused() ? u"再開"_s : u"一時停止"_s);
    setVisible(queue.hasWork());
}

} // namespace hozonix
