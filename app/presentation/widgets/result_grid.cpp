/*
 * Shows search records in a table whose columns are described by a configuration list. The list is
 * built from the export columns with an edit column in front, and the data source turns each
 * record and column key into cell text. The grid takes a data source, hides and sizes columns by
 * its configuration, and turns clicks into openRequested with the record's id. Columns are found
 * by key, so their order can change without touching the grid.
 */
#include "result_grid.h"

#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"

#include "application/services/export/search_export_service.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

const QString editButtonKey = u"editButton"_s;

// "編　集" in blue inside a small box with a grey border and rounded corners.
class EditButtonDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index); // the row's background, selection and line
        QRect box(QPoint(), DesignScale::instance().size(65, 30));
        box.moveCenter(option.rect.center());
        // The painter is shared with the other cells, so its pen, brush and hints must be restored
        // afterwards.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(0x9e, 0x9e, 0x9e)));
        painter->setBrush(Qt::white);
        painter->drawRoundedRect(box, 4, 4);
        painter->setPen(palette::primary);
        painter->drawText(box, Qt::AlignCenter, u"編　集"_s);
        painter->restore();
    }
};

} // namespace

QList<MainViewDataGridConfig> mainViewDataGridConfigList(int remarksWidth)
{
    // A key missing here gets width 0 from value(), and so no share of the grid; a new shown
    // column needs an entry. The remarks width comes from the caller instead.
    static const QHash<QString, int> widths {
        {u"electricFileId"_s, 50}, {u"groupName"_s, 100},     {u"archiveId"_s, 50},
        {u"archiveNo"_s, 80},      {u"itemName"_s, 100},      {u"suppliersName"_s, 150},
        {u"tradingDate"_s, 90},    {u"money"_s, 80},          {u"documentTypeId"_s, 50},
        {u"documentTypeName"_s, 80}, {u"documentTypeAppendName"_s, 100},
    };
    QList<MainViewDataGridConfig> columns {{editButtonKey, u"編　集"_s, 80, true}};
    for (const ExportColumn &column : documentListColumns())
        columns.append({column.key, column.header,
                        column.key == u"remarks"_s ? remarksWidth : widths.value(column.key), column.shown});
    return columns;
}

MainViewDataSource::MainViewDataSource(QList<MainViewResultDomain> rows, QList<MainViewDataGridConfig> columns,
                                       QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(std::move(rows))
    , m_columns(std::move(columns))
{
}

int MainViewDataSource::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MainViewDataSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString MainViewDataSource::cellText(const MainViewResultDomain &row, const QString &key) const
{
    if (key == editButtonKey)
        return row.electricFileId.getString();
    // Money is the one column formatted here, with thousands separators; the rest use the record's
    // own value for the key.
    if (key == u"money"_s)
        return row.money.getStringWithComma();
    return row.value(key).toString();
}

QVariant MainViewDataSource::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, foreign or out-of-range indexes, so the list accesses below need no checks
    // of their own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QString &key = m_columns[index.column()].key;
    switch (role) {
    case Qt::DisplayRole:
        // The edit cell has no text, otherwise the base delegate would draw it beneath the button.
        return key == editButtonKey ? QVariant() : QVariant(cellText(m_rows[index.row()], key));
    case Qt::ToolTipRole:
        // Repeats the cell text in full, since narrow cells cut it with an ellipsis.
        return key == editButtonKey ? QVariant() : QVariant(cellText(m_rows[index.row()], key));
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant MainViewDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].header;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

// The row must be within range; callers pass rows of indexes the view has delivered.
qint64 MainViewDataSource::electricFileIdAt(int row) const
{
    return m_rows.at(row).electricFileId.value();
}

int MainViewDataSource::columnOf(const QString &key) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].key == key)
            return i;
    }
    // Tells the caller that no column has this key.
    return -1;
}

ResultGrid::ResultGrid(QWidget *parent)
    : QTableView(parent)
{
    setObjectName(u"resultGrid"_s);
    // Without tracking, move events come only while a button is held, and the cursor would not
    // change on hovering.
    setMouseTracking(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setShowGrid(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DesignScale::instance().bind(this, [this] { verticalHeader()->setDefaultSectionSize(DesignScale::instance().height(55)); });
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    scaled::setStyleSheet(this, u"QTableView { border: none; font-size: 13px; } QTableView::item { border-bottom: 1px solid #e0e0e0;"
                  " padding: 0 4px; } QTableView::item:selected { background: %1; color: %2; }"
                  " QHeaderView::section { background: %3; border: none; border-bottom: 1px solid #bdbdbd;"
                  " padding: 6px 4px; font-weight: bold; }"_s
                      .arg(palette::primaryLight.name(), palette::text.name(), palette::surfaceTint.name()));
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (m_source && index.column() == m_source->columnOf(editButtonKey))
            Q_EMIT openRequested(m_source->electricFileIdAt(index.row()));
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (m_source)
            Q_EMIT openRequested(m_source->electricFileIdAt(index.row()));
    });
}

// The source must not be null, and must not be the one already set, because the previous model is
// deleted here.
void ResultGrid::setDataSource(MainViewDataSource *source)
{
    QAbstractItemModel *previous = model();
    // Set before setModel, so that a resize during the switch measures the new columns and not the
    // old ones.
    m_source = source;
    setModel(source);
    // Deleted only once the view has moved to the new model; setModel itself does not delete the
    // old one.
    delete previous;
    const int editColumn = source->columnOf(editButtonKey);
    setItemDelegateForColumn(editColumn, new EditButtonDelegate(this));
    // Done after setModel, because the header has no sections to hide until the model gives it
    // columns.
    for (int i = 0; i < source->columns().size(); ++i)
        setColumnHidden(i, !source->columns()[i].shown);
    spreadColumns();
}

void ResultGrid::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    // Both tests are needed: the strip below the last row still lies in the edit column, but rowAt
    // gives -1 there.
    const bool overEditButton = m_source && columnAt(event->position().toPoint().x()) == m_source->columnOf(editButtonKey)
        && rowAt(event->position().toPoint().y()) >= 0;
    viewport()->setCursor(overEditButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ResultGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The viewport has its new width only after the base class has handled the resize.
    spreadColumns();
}

// The shown columns share the whole width in the proportions of their design widths.
void ResultGrid::spreadColumns()
{
    if (!m_source)
        return;
    int total = 0;
    for (const MainViewDataGridConfig &column : m_source->columns())
        total += column.shown ? column.width : 0;
    const int available = viewport()->width();
    for (int i = 0; i < m_source->columns().size(); ++i) {
        const MainViewDataGridConfig &column = m_source->columns()[i];
        // Multiplying before dividing keeps the precision: widths 80, 100 and 120 in 1000 pixels
        // give 266, 333 and 400. Rounding down leaves a pixel over here but never exceeds the
        // viewport, which matters with the horizontal scroll bar off.
        if (column.shown && total > 0)
            setColumnWidth(i, available * column.width / total);
    }
}

} // namespace hozonix
