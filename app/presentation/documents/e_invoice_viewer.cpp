/*
 * Turns an already read e-invoice into one HTML string and shows it in a text browser, with the
 * outcome of checking its figures underneath. The constructor builds the HTML once and keeps it,
 * so the screen and the printout come from the same string. Small helpers escape values and drop
 * empty rows, and htmlOf() strings their results together from the header down to the payment
 * terms. The file itself is read when the user first switches to the XML, which then shares a page
 * stack with the drawn view.
 */
#include "e_invoice_viewer.h"

#include "application/services/reading/document_suggestions.h"
#include "application/services/reading/e_invoice_check.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"

#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The largest XML shown as text (what the reader reads).
constexpr qint64 largestXml = 16 * 1024 * 1024;

// Values go into markup, so "<" becomes "&lt;" and a name such as "A<b>" shows as it is written. A
// value must pass through here exactly once: escaped twice, "&" would show as "&amp;".
QString e(const QString &text)
{
    return text.toHtmlEscaped();
}

// An invalid date gives an empty string, which row() takes as nothing to show, so a missing date
// leaves no row behind.
QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(u"yyyy/MM/dd"_s) : QString();
}

// Escapes the label and the value itself, so callers pass plain text. Both go in with a single
// arg() call; chained calls would also replace a "%2" that happens to stand in the first text.
QString row(const QString &label, const QString &value)
{
    return value.isEmpty() ? QString() : u"<tr><th align=left>%1</th><td>%2</td></tr>"_s.arg(e(label), e(value));
}

QString partyHtml(const QString &title, const InvoiceParty &party)
{
    QString html = u"<h3>%1</h3><table cellpadding=2>"_s.arg(e(title));
    html += row(u"名称"_s, party.shownName());
    // The registered name gets its own row when it differs from the name shown above, so the same
    // name does not appear twice.
    if (party.registrationName != party.shownName())
        html += row(u"登記上の名称"_s, party.registrationName);
    html += row(u"登録番号"_s, party.taxId);
    html += row(u"住所"_s, party.address);
    html += row(u"国"_s, party.country);
    return html + u"</table>"_s;
}

// For E and O the words stand in place of a rate, even if a percentage is given. Otherwise "10"
// becomes "10%", and a missing percentage leaves the category code itself.
QString rateText(const QString &category, const QString &percent)
{
    if (category == u"E"_s)
        return u"非課税"_s;
    if (category == u"O"_s)
        return u"不課税"_s;
    return percent.isEmpty() ? category : percent % u'%';
}

// The common unit codes (UN/ECE Recommendation 20) in words; any other code as it is written.
QString unitText(const QString &code)
{
    static const QHash<QString, QString> words {
        {u"H87"_s, u"個"_s}, {u"EA"_s, u"個"_s}, {u"C62"_s, u"個"_s}, {u"SET"_s, u"式"_s}, {u"HUR"_s, u"時間"_s},
        {u"DAY"_s, u"日"_s}, {u"MON"_s, u"か月"_s}, {u"KGM"_s, u"kg"_s}, {u"MTR"_s, u"m"_s}, {u"LTR"_s, u"L"_s},
    };
    return words.value(code, code);
}

// A period that starts and ends on the same day, or has no valid end, shows as its start alone.
// With a valid end and no start the result is "〜2024/05/31", since the missing start turns into an
// empty string.
QString periodText(const QDate &start, const QDate &end)
{
    if (start == end || !end.isValid())
        return dateText(start);
    return dateText(start) % u"〜"_s % dateText(end);
}

// A line's item, with the delivery notes and days it bills in a summarised invoice.
QString lineNameHtml(const InvoiceLine &line)
{
    // The name and the billed details are escaped separately, because the tags put between them
    // have to stay markup. The result is finished HTML and must not be escaped again by the
    // caller.
    QString html = e(line.name);
    QStringList billed;
    if (!line.deliveryNotes.isEmpty())
        billed << u"納品書 "_s % line.deliveryNotes.join(u"、"_s);
    if (line.periodStart.isValid() || line.periodEnd.isValid())
        billed << periodText(line.periodStart, line.periodEnd);
    if (!billed.isEmpty())
        html += u"<br><small>%1</small>"_s.arg(e(billed.join(u"　"_s)));
    return html;
}

} // namespace

// The order of the appends is the order on screen and on paper. Rows made by row() vanish when
// their value is empty, while the tables with columns write their cells out directly, so an empty
// value keeps its place and the columns stay aligned.
QString EInvoiceViewer::htmlOf(const EInvoice &invoice)
{
    QString html = u"<h2>%1 %2</h2><table cellpadding=2>"_s.arg(e(invoice.kindText()), e(invoice.number));
    html += row(u"発行日"_s, dateText(invoice.issueDate));
    html += row(u"支払期日"_s, dateText(invoice.dueDate));
    if (invoice.periodStart.isValid() || invoice.periodEnd.isValid())
        html += row(u"請求期間"_s, periodText(invoice.periodStart, invoice.periodEnd));
    html += row(u"通貨"_s, invoice.currency);
    if (!invoice.taxCurrency.isEmpty() && invoice.taxCurrency != invoice.currency)
        html += row(u"税額の通貨"_s, invoice.taxCurrency);
    html += row(u"元の請求書"_s, invoice.billingReferences.join(u"、"_s));
    html += row(u"納品書"_s, invoice.deliveryNotes.join(u"、"_s));
    html += row(u"買い手の参照"_s, invoice.buyerReference);
    html += row(u"仕様"_s, invoice.customization);
    html += u"</table>"_s;
    html += partyHtml(u"売り手"_s, invoice.seller);
    html += partyHtml(u"買い手"_s, invoice.buyer);

    html += u"<h3>明細</h3><table border=1 cellspacing=0 cellpadding=3><tr><th>No.</th><th>品名</th><th>数量</th>"
            "<th>単価</th><th>金額</th><th>税率</th></tr>"_s;
    for (const InvoiceLine &line : invoice.lines) {
        // All seven places are filled by one arg() call, so a "%3" inside an item's name is left
        // alone. The name cell is the one value not wrapped in e(), as lineNameHtml() returns
        // escaped markup.
        html += u"<tr><td>%1</td><td>%2</td><td align=right>%3 %4</td><td align=right>%5</td><td align=right>%6</td><td>%7</td></tr>"_s
                    .arg(e(line.id), lineNameHtml(line), e(line.quantity), e(unitText(line.unit)), e(line.price.text()), e(line.amount.text()),
                         e(rateText(line.category, line.percent)));
        // A line's own reductions and charges follow it as extra rows, with empty cells that keep
        // their amounts under the amount column. A reduction gets a minus sign in front: 500 shows
        // as -500.
        for (const InvoiceAllowanceCharge &item : line.allowancesCharges)
            html += u"<tr><td></td><td>%1 %2</td><td></td><td></td><td align=right>%3</td><td></td></tr>"_s.arg(
                e(item.charge ? u"追加料金"_s : u"値引き"_s), e(item.reason), e((item.charge ? QString() : u"-"_s) % item.amount.text()));
    }
    html += u"</table>"_s;

    if (!invoice.allowancesCharges.isEmpty()) {
        html += u"<h3>値引き・追加料金</h3><table border=1 cellspacing=0 cellpadding=3>"_s;
        for (const InvoiceAllowanceCharge &item : invoice.allowancesCharges)
            html += u"<tr><td>%1</td><td>%2</td><td align=right>%3</td><td>%4</td></tr>"_s.arg(
                e(item.charge ? u"追加料金"_s : u"値引き"_s), e(item.reason), e(item.amount.text()),
                e(rateText(item.category, item.percent)));
        html += u"</table>"_s;
    }

    html += u"<h3>税率ごとの内訳</h3><table border=1 cellspacing=0 cellpadding=3><tr><th>税率</th><th>課税対象額</th>"
            "<th>消費税額</th></tr>"_s;
    // An invoice may hold several tax totals; the parts of one are listed first and closed by its
    // sum before the next begins.
    for (const InvoiceTaxTotal &total : invoice.taxTotals) {
        for (const InvoiceTaxPart &part : total.parts)
            html += u"<tr><td>%1</td><td align=right>%2</td><td align=right>%3</td></tr>"_s.arg(
                e(rateText(part.category, part.percent) % (part.exemption.isEmpty() ? QString() : u"（"_s % part.exemption % u"）"_s)),
                e(part.taxable.text()), e(part.tax.text()));
        html += u"<tr><th align=left>消費税額の合計</th><td></td><td align=right>%1</td></tr>"_s.arg(e(total.amount.text()));
    }
    html += u"</table>"_s;

    const InvoiceTotals &t = invoice.totals;
    html += u"<h3>合計</h3><table cellpadding=2>"_s;
    html += row(u"明細の合計"_s, t.lineExtension.text());
    html += row(u"値引き"_s, t.allowanceTotal.text());
    html += row(u"追加料金"_s, t.chargeTotal.text());
    html += row(u"税抜合計"_s, t.taxExclusive.text());
    html += row(u"税込合計"_s, t.taxInclusive.text());
    html += row(u"前払額"_s, t.prepaid.text());
    html += row(u"端数調整"_s, t.rounding.text());
    html += row(u"支払額"_s, t.payable.text());
    html += u"</table>"_s;
    // Escaping comes before the line breaks are replaced; the other way round, the "<br>" tags
    // would be escaped and show as text.
    if (!invoice.notes.isEmpty())
        html += u"<h3>備考</h3><p>%1</p>"_s.arg(e(invoice.notes.join(u'\n')).replace(u'\n', u"<br>"_s));
    if (!invoice.paymentTerms.isEmpty())
        html += u"<h3>支払条件</h3><p>%1</p>"_s.arg(e(invoice.paymentTerms.join(u'\n')).replace(u'\n', u"<br>"_s));
    return html;
}

// Members are initialised in the order the header declares them, not the order written here.
// m_pages has to stay declared before m_view, which takes it as its parent.
EInvoiceViewer::EInvoiceViewer(const EInvoice &invoice, QString path, QWidget *parent)
    : QWidget(parent)
    , m_path(std::move(path))
    , m_html(htmlOf(invoice))
    , m_findings(eInvoiceFindings(invoice))
    , m_pages(new QStackedWidget(this))
    , m_view(new QTextBrowser(m_pages))
    , m_toggle(new QPushButton(u"XMLを表示"_s, this))
{
    setObjectName(u"eInvoiceViewer"_s);
    // Nothing the view holds is a link or a picture; none would be followed or loaded.
    m_view->setObjectName(u"eInvoiceView"_s);
    m_view->setOpenLinks(false);
    m_view->setOpenExternalLinks(false);
    m_view->setHtml(m_html);
    m_pages->addWidget(m_view);
    m_toggle->setObjectName(u"showXmlButton"_s);
    connect(m_toggle, &QPushButton::clicked, this, &EInvoiceViewer::toggleXml);
    auto *findings = new QLabel(this);
    findings->setObjectName(u"eInvoiceFindings"_s);
    // A label guesses the format by default; plain text keeps a finding that contains tags from
    // being drawn as rich text.
    findings->setTextFormat(Qt::PlainText);
    findings->setWordWrap(true);
    findings->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The prefix marks the first finding and the separator marks the following ones, so two
    // findings give two lines that both start with "・". No findings means the message that the
    // figures agree, in the normal colour.
    findings->setText(m_findings.isEmpty() ? u"金額と税額の計算は合っています。"_s : u"・"_s % m_findings.join(u"\n・"_s));
    findings->setStyleSheet(m_findings.isEmpty() ? QString() : u"color: %1;"_s.arg(palette::alert.name()));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(findings);
    if (const QString note = DocumentSuggestions::fromEInvoice(invoice).entryNote; !note.isEmpty()) {
        auto *entry = new QLabel(note, this);
        entry->setObjectName(u"eInvoiceEntryNote"_s);
        entry->setTextFormat(Qt::PlainText);
        entry->setWordWrap(true);
        layout->addWidget(entry);
    }
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);
}

void EInvoiceViewer::toggleXml()
{
    // The XML page is made on the first press and kept, so later presses just switch pages and do
    // not read the file again.
    if (!m_xml) {
        m_xml = new QPlainTextEdit(m_pages);
        m_xml->setObjectName(u"eInvoiceXml"_s);
        m_xml->setReadOnly(true);
        m_xml->setLineWrapMode(QPlainTextEdit::NoWrap);
        QFile file(m_path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.read(largestXml) : QByteArray();
        m_xml->setPlainText(QString::fromUtf8(bytes));
        m_pages->addWidget(m_xml);
    }
    // Adding a second page does not change the current one, so the first press finds the drawn
    // view showing and goes to the XML. The button then names the page the next press leads to.
    const bool showingXml = m_pages->currentWidget() == m_xml;
    m_pages->setCurrentWidget(showingXml ? static_cast<QWidget *>(m_view) : m_xml);
    m_toggle->setText(showingXml ? u"XMLを表示"_s : u"請求書として表示"_s);
}

// Prints the kept HTML through a document of its own, so the printout is the drawn invoice even
// while the XML page is showing.
void EInvoiceViewer::print(QPrinter &printer) const
{
    QTextDocument document;
    document.setHtml(m_html);
    document.print(&printer);
}

} // namespace hozonix
