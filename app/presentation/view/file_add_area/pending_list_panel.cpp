/*
 * Shows the shared PendingDocuments model as a list under a count, a progress line and a problem
 * line, and turns the user's choices into signals that carry a document's path. The labels are
 * recomputed from the model and the two intake folders whenever one of the connected signals
 * fires. The screen can also move the choice through select(), which raises m_selecting so that
 * this move is not reported back as a user's choice. The panel only asks for an exclusion; it does
 * not change the document itself.
 */
#include "pending_list_panel.h"

#include "application/intake/intake_folder.h"
#include "application/intake/pending_documents.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

QColor stateColor(PendingDocument::State state)
{
    switch (state) {
    case PendingDocument::State::suggested:
        return palette::notice;
    case PendingDocument::State::needsInput:
        return palette::question;
    case PendingDocument::State::unreadable:
        return palette::alert;
    default:
        return QColor(0x75, 0x75, 0x75);
    }
}

// Two lines per document: its name with its state at the right, and what was read from it.
class PendingDocumentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Room for two text lines, half a line between them and the 4 pixel margins that paint() takes
    // off at top and bottom. With a font height of 16 this gives 32 + 8 + 8 = 48. It depends on
    // the font and not on the row, which the list's uniform item sizes rely on.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), option.fontMetrics.height() * 2 + option.fontMetrics.height() / 2 + 8};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // initStyleOption() has just filled in the display text. It is cleared so that the style
        // draws only the background and selection; otherwise the name would appear twice, once
        // from the style and once from the code below.
        background.text.clear();
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

        const bool selected = option.state & QStyle::State_Selected;
        const bool pending = index.data(PendingDocuments::pendingRole).toBool();
        const QRect area = option.rect.adjusted(8, 4, -8, -4);
        const QFontMetrics metrics(option.font);
        const QString state = index.data(PendingDocuments::stateRole).toString();
        painter->save();
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        // Measured with the bold font, since that is the one it is drawn with; the normal metrics
        // could come out too narrow and clip the state.
        const int stateWidth = QFontMetrics(bold).horizontalAdvance(state) + 12;
        const QRect stateRect(area.right() - stateWidth, area.top(), stateWidth, metrics.height());
        painter->setPen(selected ? option.palette.highlightedText().color() : stateColor(PendingDocument::State(index.data(PendingDocuments::stateKindRole).toInt())));
        painter->drawText(stateRect, Qt::AlignRight | Qt::AlignVCenter, state);

        // A selected row takes the highlight colour for all its texts, to stay readable on the
        // selection background. Otherwise the name is greyed once the document is no longer
        // pending.
        const QColor textColor = selected ? option.palette.highlightedText().color()
                                          : (pending ? palette::text : QColor(0x9e, 0x9e, 0x9e));
        painter->setPen(textColor);
        painter->setFont(option.font);
        // The name gets what the state leaves over: in an area 284 wide with a state of 60, 284 -
        // 60 - 4 = 220. Eliding in the middle keeps both the start of a long name and its
        // extension visible.
        const QRect nameRect(area.left(), area.top(), area.width() - stateWidth - 4, metrics.height());
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, nameRect.width()));
        const QRect readRect(area.left(), area.bottom() - metrics.height(), area.width(), metrics.height());
        painter->setPen(selected ? textColor : QColor(0x61, 0x61, 0x61));
        painter->drawText(readRect, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(index.data(PendingDocuments::suggestionRole).toString(), Qt::ElideRight,
                                             readRect.width()));
        painter->restore();
    }
};

} // namespace

PendingListPanel::PendingListPanel(QWidget *parent)
    : QWidget(parent)
    , m_count(new QLabel(this))
    , m_progress(new QLabel(this))
    , m_problem(new QLabel(this))
    , m_list(new QListView(this))
    , m_exclude(new QPushButton(u"この文書を除外"_s, this))
{
    setObjectName(u"pendingListPanel"_s);
    m_count->setObjectName(u"pendingCount"_s);
    scaled::setStyleSheet(m_count, u"font-size: 15pt; color: %1;"_s.arg(palette::primary.name()));
    m_progress->setObjectName(u"pendingProgress"_s);
    m_problem->setObjectName(u"intakeProblem"_s);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(u"color: %1;"_s.arg(palette::alert.name()));
    m_list->setObjectName(u"pendingList"_s);
    // The model must be set before the selection model is connected below, because setModel()
    // gives the view a new selection model and a connection to the earlier one would hear nothing.
    m_list->setModel(&PendingDocuments::instance());
    // The view does not take ownership of a delegate, so the list is made its parent to have it
    // deleted along with the list.
    m_list->setItemDelegate(new PendingDocumentDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_exclude->setObjectName(u"excludeButton"_s);
    scaled::setMinimumHeight(m_exclude, 36);
    scaled::setMinimumWidth(this, 250);
    scaled::setMaximumWidth(this, 320);

    // Follows the current row, so clicks and arrow keys both arrive here. Changes made by select()
    // are skipped, and so is an invalid index, which comes when no row is current any more.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (!m_selecting && current.isValid())
            Q_EMIT chosen(current.data(PendingDocuments::pathRole).toString());
    });
    // The pending state is asked again at the click, so that a request goes out only for a
    // document still waiting at that moment.
    connect(m_exclude, &QPushButton::clicked, this, [this] {
        const QModelIndex current = m_list->currentIndex();
        if (current.isValid() && current.data(PendingDocuments::pendingRole).toBool())
            Q_EMIT excludeRequested(current.data(PendingDocuments::pathRole).toString());
        // The arrow keys go on through the list.
        m_list->setFocus();
    });
    // The model and the folders are shared instances. With the panel as receiver, Qt drops these
    // connections when the panel is destroyed.
    const PendingDocuments &documents = PendingDocuments::instance();
    connect(&documents, &PendingDocuments::readingProgressChanged, this, &PendingListPanel::refresh);
    connect(&documents, &PendingDocuments::rowsInserted, this, &PendingListPanel::refresh);
    connect(&documents, &PendingDocuments::rowsRemoved, this, &PendingListPanel::refresh);
    connect(&IntakeFolder::instance(), &IntakeFolder::problemChanged, this, &PendingListPanel::refresh);
    connect(&IntakeFolder::mailInbox(), &IntakeFolder::problemChanged, this, &PendingListPanel::refresh);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_count);
    layout->addWidget(m_progress);
    layout->addWidget(m_problem);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_exclude);
    // The signals report only later changes, so the first texts and visibilities are set here.
    refresh();
}

void PendingListPanel::select(const QString &path)
{
    const int row = PendingDocuments::instance().rowOf(path);
    // setCurrentIndex() emits currentChanged before it returns, so the flag needs to be up only
    // around this call. Without it, showing a document would ask the screen to show it again.
    m_selecting = true;
    if (row >= 0)
        m_list->setCurrentIndex(PendingDocuments::instance().index(row));
    else
        m_list->clearSelection();
    m_selecting = false;
    // A path that is not in the list has a negative row; testing that first keeps at() from being
    // called with it.
    m_exclude->setEnabled(row >= 0 && PendingDocuments::instance().at(row).isPending());
}

void PendingListPanel::refresh()
{
    const PendingDocuments &documents = PendingDocuments::instance();
    m_count->setText(u"取り込み待ち "_s % QString::number(documents.pendingCount()) % u"件"_s);
    const int total = documents.rowCount();
    // The progress line stays while documents are unread or still being listed: with 12 rows and 9
    // read it says "読み取り 9／12", and it goes at 12 of 12 once listing has ended.
    const bool reading = documents.readCount() < total || documents.isListing();
    m_progress->setVisible(reading);
    m_progress->setText(u"読み取り "_s % QString::number(documents.readCount()) % u"／"_s % QString::number(total)
                        % (documents.isListing() ? u"（一覧に追加中）"_s : QString()));
    QStringList problems;
    // Both folders can have a problem at the same time; each gets its own line, and the label is
    // hidden when neither has one.
    for (const IntakeFolder *folder : {&IntakeFolder::instance(), &IntakeFolder::mailInbox()}) {
        if (!folder->problem().isEmpty())
            problems << folder->problem();
    }
    m_problem->setText(problems.join(u'\n'));
    m_problem->setVisible(!m_problem->text().isEmpty());
    const QModelIndex current = m_list->currentIndex();
    m_exclude->setEnabled(current.isValid() && current.data(PendingDocuments::pendingRole).toBool());
}

} // namespace hozonix
