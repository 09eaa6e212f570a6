/*
 * Fills a read-only table from history entries and prints the same cells through an HTML document.
 * print reads the table items and not the entries, so the paper carries the rows last given to
 * showEntries, under the title set beforehand.
 */
#include "change_history_table.h"

#include "application/services/history/history_entry_text.h"

#include <QHeaderView>
#include <QPrinter>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The order fixes the columns: cells in showEntries has to match it in number and order, and
// column 4 is the one that stretches.
const QStringList headers {u"記録ID"_s, u"日時"_s, u"文書ID"_s, u"種類"_s, u"内容"_s};

} // namespace

ChangeHistoryTable::ChangeHistoryTable(QWidget *parent)
    : QTableWidget(parent)
{
    setObjectName(u"changeHistoryTable"_s);
    setColumnCount(int(headers.size()));
    setHorizontalHeaderLabels(headers);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(true);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the line above, which sets the mode of all columns and would overwrite this
    // one.
    horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void ChangeHistoryTable::showEntries(const QList<DocumentHistory> &entries)
{
    clearContents();
    setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        const DocumentHistory &entry = entries[row];
        // The time is cut to its first 19 characters, and document id 0 appears as a dash. Several
        // details become several lines in one cell.
        const QStringList cells {QString::number(entry.id), entry.recordedAt.left(19),
                                 entry.electricFileId == 0 ? u"－"_s : QString::number(entry.electricFileId),
                                 historyKindLabel(entry.kind), historyEntryDetails(entry).join(u'\n')};
        for (int column = 0; column < cells.size(); ++column)
            setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

void ChangeHistoryTable::print(QPrinter &printer) const
{
    QString html = u"<h3>"_s % m_printTitle.toHtmlEscaped()
        % u"</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>"_s;
    for (const QString &header : headers)
        html += u"<th>"_s % header % u"</th>"_s;
    html += u"</tr>"_s;
    for (int row = 0; row < rowCount(); ++row) {
        html += u"<tr>"_s;
        // Each cell needs an item, which showEntries provides. Escaping comes before the line
        // breaks are replaced; the other way round the br tags would be printed as text.
        for (int column = 0; column < columnCount(); ++column)
            html += u"<td>"_s % item(row, column)->text().toHtmlEscaped().replace(u'\n', u"<br>"_s) % u"</td>"_s;
        html += u"</tr>"_s;
    }
    html += u"</table>"_s;
    QTextDocument document;
    document.setDefaultFont(font());
    document.setHtml(html);
    document.print(&printer);
}

} // namespace hozonix
