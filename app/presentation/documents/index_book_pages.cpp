/*
 * Lays out an index book as table rows on landscape A4 pages and paints them on a printer or into
 * a PDF file. paint() works in two passes: it measures the rows and shares them out over pages,
 * then draws, so that the foot of a page can give the total. Measuring and drawing rely on the
 * same cells, column widths, padding and fonts, and have to be changed together. writePdf() runs
 * paint() on a temporary file that takes the target's place at the end.
 */
#include "index_book_pages.h"

#include "utilities/error_text.h"

#include <QDir>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

struct Column
{
    QString title;
    double widthMm; // 0: what is left of the page
    Qt::Alignment alignment;
};

// Cells are matched to columns by position, so a change of order here needs the same change in
// cellsOf(), and in labelColumns if the amount moves.
const QList<Column> &columns()
{
    static const QList<Column> all {
        {u"文書ID-記録"_s, 22, Qt::AlignRight}, {u"取引日"_s, 23, Qt::AlignLeft},   {u"取引先"_s, 72, Qt::AlignLeft},
        {u"文書種別"_s, 32, Qt::AlignLeft},     {u"商品名"_s, 50, Qt::AlignLeft},   {u"金額（円）"_s, 28, Qt::AlignRight},
        {u"備考"_s, 0, Qt::AlignLeft},
    };
    return all;
}

constexpr int amountColumn = 5;
constexpr int labelColumns = 5; // a total's label spans the columns before the amount

// The English locale groups digits with commas whatever the system's language is: 1234567 gives
// "1,234,567".
QString amountText(qint64 amount)
{
    return QLocale(QLocale::English).toString(amount);
}

// Both kinds of row return seven cells, one for each column, because the callers use a cell's
// position to look up its width. A total leaves the cells under its label empty and keeps its
// amount in the amount column.
QStringList cellsOf(const IndexBookRow &row)
{
    if (row.kind != IndexBookRow::Kind::line)
        return {u"%1（%2件）"_s.arg(row.label).arg(row.count), {}, {}, {}, {}, amountText(row.amount), {}};
    const IndexBookLine &line = row.line;
    return {u"%1-%2"_s.arg(line.documentId).arg(line.recordNumber), line.tradingDate.toString(u"yyyy-MM-dd"_s), line.supplier,
            line.documentType, line.item, amountText(line.amount), line.remarks};
}

// Sizes in the device's pixels, from millimetres and points.
class Metrics
{
public:
    // Reads the device's size and resolution once, so the page layout and the resolution must be
    // set before this is built.
    explicit Metrics(const QPagedPaintDevice &device)
        : m_dpi(device.logicalDpiY())
        , width(device.width())
        , height(device.height())
    {
        double fixed = 0;
        int open = 0;
        for (const Column &column : columns()) {
            fixed += column.widthMm;
            open += column.widthMm == 0 ? 1 : 0;
        }
        // Works in millimetres: 297 mm of A4 less two 12 mm margins is 273 mm, the fixed columns
        // take 227 mm, and about 46 mm are left for the remarks. On narrower paper the open column
        // still gets 20 mm.
        const double left = std::max(20.0, width / mm(1) - fixed);
        for (const Column &column : columns())
            widths.append(mm(column.widthMm == 0 ? left / std::max(open, 1) : column.widthMm));
        body.setFamilies({u"Noto Sans CJK JP"_s, u"Noto Sans"_s});
        body.setPointSizeF(8.5);
        bold = body;
        bold.setBold(true);
        title = bold;
        title.setPointSizeF(14);
        small = body;
        small.setPointSizeF(7.5);
    }

    // An inch is 25.4 mm, so at 300 dots per inch 10 mm are about 118 pixels.
    double mm(double millimetres) const { return millimetres * m_dpi / 25.4; }

    const double m_dpi;
    const double width;
    const double height;
    QList<double> widths;
    QFont body;
    QFont bold;
    QFont title;
    QFont small;
};

// Lets a long name without spaces break between any two characters. Measuring and drawing share
// the flag, otherwise the measured heights would not fit the drawn text.
constexpr int wrapped = Qt::TextWrapAnywhere;

// The tallest wrapped cell decides the row's height, plus 1 mm of padding above and below. The
// font metrics are made for the target device, as those of the screen would give heights in
// another resolution.
double rowHeight(const IndexBookRow &row, const Metrics &metrics, const QPaintDevice &device)
{
    const QStringList cells = cellsOf(row);
    const QFontMetricsF text(row.kind == IndexBookRow::Kind::line ? metrics.body : metrics.bold, &device);
    double tallest = text.height();
    for (int column = 0; column < cells.size(); ++column) {
        double width = metrics.widths.at(column) - metrics.mm(2);
        if (row.kind != IndexBookRow::Kind::line && column == 0) {
            // A total's label may use the five columns before the amount: 22 + 23 + 72 + 32 + 50 =
            // 199 mm, less 2 mm of padding, leaves 197 mm.
            width = -metrics.mm(2);
            for (int spanned = 0; spanned < labelColumns; ++spanned)
                width += metrics.widths.at(spanned);
        }
        // The height of 1e9 is practically unlimited, so the result is the full height of the
        // wrapped text.
        tallest = std::max(tallest, text.boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e9), wrapped, cells.at(column)).height());
    }
    return tallest + metrics.mm(2);
}

// The rows point into the book and are not copies, so a page is valid only as long as the book is
// unchanged.
struct Page
{
    const IndexBookPart *part = nullptr;
    QList<std::pair<const IndexBookRow *, double>> rows;
};

} // namespace

IndexBookPages::IndexBookPages(IndexBook book)
    : m_book(std::move(book))
{
}

int IndexBookPages::paint(QPagedPaintDevice &device, const ProgressCallback &progress) const
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
    const Metrics metrics(device);
    const double headerHeight = metrics.mm(20);
    const double columnsHeight = QFontMetricsF(metrics.bold, &device).height() + metrics.mm(2);
    const double footerHeight = metrics.mm(8);
    // What is left for rows on a page once the heading, the column names and the page number have
    // their space.
    const double room = metrics.height - headerHeight - columnsHeight - footerHeight;

    // Laid out first, so that each page knows how many there are.
    QList<Page> pages;
    for (const IndexBookPart *part : {&m_book.byDate, &m_book.bySupplier}) {
        // Opened before the rows are looked at, so a part without rows still gets one headed page.
        pages.append(Page {part, {}});
        double used = 0;
        for (const IndexBookRow &row : part->rows) {
            const double height = std::min(rowHeight(row, metrics, device), room);
            // With room for 100, a row of 60 followed by one of 50 would need 110, so the second
            // opens a new page and the count starts again from 0.
            if (used + height > room && !pages.last().rows.isEmpty()) {
                pages.append(Page {part, {}});
                used = 0;
            }
            pages.last().rows.append({&row, height});
            used += height;
        }
    }

    QPainter painter;
    if (!painter.begin(&device))
        throw runtimeError(u"索引簿を書き出せません（用紙を用意できません）。"_s);
    const double padding = metrics.mm(1);
    const auto drawCells = [&](const QStringList &cells, double top, double height, bool spanLabel) {
        double left = 0;
        for (int column = 0; column < cells.size(); ++column) {
            double width = metrics.widths.at(column);
            if (spanLabel && column == 0) {
                for (int spanned = 1; spanned < labelColumns; ++spanned)
                    width += metrics.widths.at(spanned);
            }
            // The first cell's width already covers these columns, so they are skipped without
            // moving on; the amount then lands in its own column.
            if (spanLabel && column > 0 && column < labelColumns)
                continue; // within the label's span
            const Qt::Alignment alignment = spanLabel && column == 0 ? Qt::AlignLeft : columns().at(column).alignment;
            painter.drawText(QRectF(left + padding, top + padding, width - 2 * padding, height - 2 * padding),
                             int(alignment | Qt::AlignTop) | wrapped, cells.at(column));
            left += width;
        }
    };

    const QString made = m_book.madeAt.toString(u"yyyy-MM-dd HH:mm"_s);
    for (qsizetype number = 0; number < pages.size(); ++number) {
        // Beginning to paint has already opened the first page; asking for a new one there would
        // leave a blank sheet in front.
        if (number > 0 && !device.newPage())
            throw runtimeError(u"索引簿を書き出せません（次のページを用意できません）。"_s);
        const Page &page = pages.at(number);
        painter.setPen(Qt::black);
        painter.setFont(metrics.title);
        painter.drawText(QRectF(0, 0, metrics.width, metrics.mm(9)), Qt::AlignLeft | Qt::AlignTop,
                         u"索引簿（%1）"_s.arg(page.part->title));
        painter.setFont(metrics.body);
        painter.drawText(QRectF(0, metrics.mm(10), metrics.width, metrics.mm(6)), Qt::AlignLeft | Qt::AlignTop,
                         u"取引日の期間：%1　　作成日時：%2"_s.arg(m_book.period, made)
                             % (m_book.conditions.isEmpty() ? QString() : u"　　条件："_s % m_book.conditions));

        double top = headerHeight;
        painter.fillRect(QRectF(0, top, metrics.width, columnsHeight), QColor(0xE4, 0xE8, 0xEE));
        painter.setFont(metrics.bold);
        QStringList titles;
        for (const Column &column : columns())
            titles << column.title;
        drawCells(titles, top, columnsHeight, false);
        top += columnsHeight;

        for (const auto &[row, height] : page.rows) {
            const bool total = row->kind != IndexBookRow::Kind::line;
            if (total)
                painter.fillRect(QRectF(0, top, metrics.width, height),
                                 row->kind == IndexBookRow::Kind::total ? QColor(0xD6, 0xDC, 0xE4) : QColor(0xF0, 0xF2, 0xF5));
            painter.setFont(total ? metrics.bold : metrics.body);
            drawCells(cellsOf(*row), top, height, total);
            top += height;
            // A pen of width 0 draws a line one pixel wide at any resolution. The pen also colours
            // text, so it goes back to black before the next row.
            painter.setPen(QPen(QColor(0xB0, 0xB6, 0xC0), 0));
            painter.drawLine(QPointF(0, top), QPointF(metrics.width, top));
            painter.setPen(Qt::black);
        }

        painter.setFont(metrics.small);
        painter.drawText(QRectF(0, metrics.height - footerHeight, metrics.width, footerHeight), Qt::AlignCenter,
                         u"%1 / %2 ページ"_s.arg(number + 1).arg(pages.size()));
        if (progress)
            progress({number + 1, pages.size(), 0, 0, TransferProgress::Counted::pages});
    }
    painter.end();
    return int(pages.size());
}

int IndexBookPages::writePdf(const QString &path, const ProgressCallback &progress) const
{
    // Writes to a temporary file beside the target. If painting throws, the file is dropped
    // without a commit and whatever stood at the path stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw runtimeError(u"PDFファイルを作れません："_s % QDir::toNativeSeparators(path) % u"（"_s % file.errorString() % u"）"_s);
    int pages = 0;
    {
        // The inner block ends the writer's life before the commit, so nothing can still be
        // written to the file afterwards. The resolution is set before paint(), which takes all
        // its measures from it.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setTitle(u"索引簿"_s);
        writer.setCreator(u"Hozonix"_s);
        pages = paint(writer, progress);
    }
    if (!file.commit())
        throw runtimeError(u"PDFファイルを書き込めません："_s % QDir::toNativeSeparators(path) % u"（"_s % file.errorString() % u"）"_s);
    return pages;
}

} // namespace hozonix
