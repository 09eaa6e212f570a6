/*
 * Shows whether the text of one document has been read and lets the user ask for another reading.
 * refresh fetches the current result and turns it into a line of text; it runs at construction,
 * after readAgain, and whenever the shared reading queue reports this document. The row keeps no
 * copy of the result, so each refresh asks the service anew.
 */
#include "reading_state_row.h"

#include "application/services/reading/document_reading_queue.h"
#include "application/services/reading/document_reading_service.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/action_button.h"
#include "utilities/data_runner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace hozonix {

ReadingStateRow::ReadingStateRow(qint64 electricFileId, QWidget *parent)
    : QWidget(parent)
    , m_electricFileId(electricFileId)
    , m_state(new QLabel(this))
{
    setObjectName(u"readingStateRow"_s);
    m_state->setObjectName(u"readingStateText"_s);
    m_state->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_state->setWordWrap(true);
    auto *again = new ActionButton(u"再読み取り"_s, UserAction::starter(this, u"ReadingStateRow.readAgain"_s, [this] {
        return readAgain();
    }), 110, 36, this);
    again->setObjectName(u"readAgainButton"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_state, 1);
    layout->addWidget(again);
    connect(&DocumentReadingQueue::instance(), &DocumentReadingQueue::documentRead, this, [this](qint64 id) {
        // The queue is shared and reports other documents too, so signals with a different id are
        // ignored.
        if (id == m_electricFileId)
            UserAction::startUnlocked(this, u"ReadingStateRow.refresh"_s, [this] { return refresh(); });
    });
    UserAction::startUnlocked(this, u"ReadingStateRow.refresh"_s, [this] { return refresh(); });
}

QCoro::Task<void> ReadingStateRow::refresh()
{
    QPointer<ReadingStateRow> self(this);
    auto reading = DataRunner::run([id = m_electricFileId] { return DocumentReadingService().currentText(id); });
    const std::optional<StoredFileText> text = co_await std::move(reading);
    if (!self)
        co_return;
    // Three cases: no result means still waiting, a result with a failure shows its reason in the
    // alert colour, and a result without one counts as read.
    const bool failed = text && text->failure;
    m_state->setText(!text ? u"本文：読み取り待ち"_s
                     : failed ? u"本文：読み取りできません（"_s % *text->failure % u"）"_s
                              : u"本文：読み取り済み"_s);
    scaled::setStyleSheet(m_state, u"color: %1; font-size: 13px;"_s.arg((failed ? palette::alert : palette::text).name()));
}

QCoro::Task<void> ReadingStateRow::readAgain()
{
    QPointer<ReadingStateRow> self(this);
    auto asking = DocumentReadingQueue::instance().readAgain(m_electricFileId);
    co_await std::move(asking);
    if (!self)
        co_return;
    // Refreshes straight away instead of waiting for documentRead, so the label reflects the new
    // request. The connection made in the constructor refreshes it again when the queue reports
    // the document.
    auto refreshing = refresh();
    co_await std::move(refreshing);
}

} // namespace hozonix
