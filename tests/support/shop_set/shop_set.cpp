/*
 * Makes up Japanese receipts and invoices and renders each as a PDF with text or as an imitation
 * photo. documents() picks the layout, supplier and date, then calls a layout function that places
 * texts, boxes and seals in millimetres and sets the total and the page size. paint() draws that
 * description for both outputs, so they differ only in scale and in the defects added afterwards.
 * The generators have fixed seeds and are passed along, so an added or removed random draw changes
 * what the later draws of that document give.
 */
#include "shop_set.h"

#include "corporate_number.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix::shop_set {

namespace {

// Suppliers by layout: shops without a company word, companies, and sole traders.
const QStringList rollShops { u"文具の寿堂"_s, u"中華そば龍亭"_s, u"喫茶ひまわり"_s };
// Each supplier list needs at least three entries, because documents() indexes them with 0 to 2.
const QStringList invoiceCompanies { u"株式会社青空企画"_s, u"北斗建設株式会社"_s, u"有限会社丸福運送"_s };
const QStringList landscapeSuppliers { u"株式会社ミナト電設"_s, u"森田薬局"_s, u"合同会社しずく製作所"_s };
const QStringList people { u"田中一郎"_s, u"デザイン工房ことり"_s, u"山口写真スタジオ"_s };
const QStringList receiptShops { u"花のアトリエ椿"_s, u"書店風の森"_s, u"ベーカリー麦の穂"_s };
// documents() goes through these in turn and compares the same texts to choose the layout
// function; a name it does not compare ends up as a receipt form.
const QStringList layouts { u"roll"_s, u"dated-invoice"_s, u"landscape"_s, u"person"_s, u"receipt-form"_s };

const QStringList goods { u"ブレンドコーヒー"_s, u"ボールペン黒"_s, u"クリアファイル"_s, u"ラーメン"_s, u"餃子"_s,
    u"食パン"_s, u"花束"_s, u"文庫本"_s, u"配線工事"_s, u"機器点検"_s, u"運送費"_s, u"撮影料"_s, u"デザイン料"_s,
    u"チラシ印刷"_s, u"消耗品"_s };
// Monday comes first, because QDate::dayOfWeek() counts from 1 for Monday and the index is one
// less.
const QStringList weekdays { u"月"_s, u"火"_s, u"水"_s, u"木"_s, u"金"_s, u"土"_s, u"日"_s };

// The fixed English locale groups by commas whatever the system's locale is: 1234567 becomes
// 1,234,567.
QString number(qint64 value)
{
    return QLocale(QLocale::English).toString(value);
}

QString yen(qint64 value)
{
    return u"¥"_s % number(value);
}

// Month and day are not padded: 6 January 2025 becomes 2025年1月6日.
QString kanjiDate(const QDate &date)
{
    return u"%1年%2月%3日"_s.arg(date.year()).arg(date.month()).arg(date.day());
}

// A number of the supplier's own that stays the same on all its documents, in every run.
quint32 supplierSeed(const QString &supplier)
{
    // Unsigned arithmetic wraps, so a name of any length will do. A single character with code 65
    // gives 17 * 31 + 65 = 592.
    quint32 seed = 17;
    for (const QChar c : supplier)
        seed = seed * 31 + c.unicode();
    return seed;
}

QString telephoneOf(const QString &supplier, bool mobile = false)
{
    // A new generator at each call starts the supplier's sequence again, so the same arguments
    // give the same number. 1000 + bounded(9000) stays within 1000 to 9999 and needs no padding.
    QRandomGenerator random(supplierSeed(supplier));
    if (mobile)
        return u"090-%1-%2"_s.arg(1000 + random.bounded(9000)).arg(1000 + random.bounded(9000));
    return u"03-%1-%2"_s.arg(3000 + random.bounded(6000)).arg(1000 + random.bounded(9000));
}

// "T", a check digit and twelve digits: the check digit is 9 less the weighted sum of the twelve
// modulo 9, the weights 1 and 2 by turns from the rightmost digit.
QString registrationOf(const QString &supplier)
{
    // The seed is one higher than for the telephone number, so the two do not come from the same
    // sequence. Leading zeros are kept because the digits are collected as text.
    QRandomGenerator random(supplierSeed(supplier) + 1);
    QString digits;
    for (int i = 0; i < 12; ++i)
        digits += QChar(u'0' + int(random.bounded(10)));
    return corporateRegistrationNumber(digits);
}

// One item of a document; the amount is before tax.
struct Line
{
    QString item;
    qint64 amount = 0;
    bool reduced = false; // the 8 % rate (food)
};

// The items of a document with the tax on each rate, and the total they make.
struct Bill
{
    QList<Line> lines;
    qint64 netStandard = 0;
    qint64 netReduced = 0;
    qint64 taxStandard = 0;
    qint64 taxReduced = 0;
    qint64 net() const { return netStandard + netReduced; }
    qint64 total() const { return net() + taxStandard + taxReduced; }
};

// Amounts are 1 to 90 times the scale, so a scale of 10 gives 10 to 900 yen. With withReduced
// every second line has the 8 % rate, beginning with the second, so a bill of one line has none.
Bill makeBill(QRandomGenerator &random, int count, qint64 scale, bool withReduced)
{
    Bill bill;
    for (int i = 0; i < count; ++i) {
        // The braces are evaluated left to right, so the item is drawn before its amount. The item
        // does not influence the rate.
        Line line { goods[random.bounded(goods.size())], (1 + random.bounded(90)) * scale, withReduced && i % 2 == 1 };
        (line.reduced ? bill.netReduced : bill.netStandard) += line.amount;
        bill.lines.append(line);
    }
    // Tax is taken once on the sum of each rate, not line by line, and fractions of a yen are
    // dropped: 130 yen at 8 % makes 10, not 10.4.
    bill.taxStandard = bill.netStandard / 10;
    bill.taxReduced = bill.netReduced * 8 / 100;
    return bill;
}

// Adds to a document's description without drawing anything. Positions are millimetres from the
// top left corner, and y is the baseline of a text. It keeps a reference, so the document must
// outlive it.
class Builder
{
public:
    explicit Builder(ShopDocument &document)
        : m_document(document)
    {
    }
    void text(qreal x, qreal y, const QString &line, qreal points = 10, bool bold = false)
    {
        m_document.pieces.append({ line, { x, y }, points, bold, false, false });
    }
    // Here x is the right end of the text. paint() works out the start, since the width is known
    // only once the font has its size.
    void right(qreal x, qreal y, const QString &line, qreal points = 10, bool bold = false)
    {
        m_document.pieces.append({ line, { x, y }, points, bold, true, false });
    }
    void box(qreal x, qreal y, qreal width, qreal height) { m_document.boxes.append({ x, y, width, height }); }
    // The point is the centre of the seal, not a corner.
    void seal(qreal x, qreal y) { m_document.seals.append({ x, y }); }

private:
    ShopDocument &m_document;
};

// A till receipt 80 mm wide. Optional lines move everything below them, so y is carried down the
// page and the page height is set last.
void roll(ShopDocument &document, QRandomGenerator &random, const QDate &paidOn)
{
    Builder page(document);
    const Bill bill = makeBill(random, 2 + random.bounded(3), 10, random.bounded(2) == 0);
    page.text(8, 14, document.supplier, 15, true);
    qreal y = 21;
    if (random.bounded(2) == 0) {
        page.text(8, y, u"阿佐谷北口店"_s, 9);
        y += 5;
    }
    page.text(8, y, u"東京都杉並区阿佐谷北1-2-3"_s, 8);
    page.text(8, y + 5, u"TEL "_s % telephoneOf(document.supplier), 8);
    y += 10;
    if (!document.registrationNumber.isEmpty()) {
        page.text(8, y, u"登録番号 "_s % document.registrationNumber, 8);
        y += 5;
    }
    page.text(28, y + 5, u"領 収 証"_s, 11, true);
    y += 13;
    // Writes the same moment in one of two forms, such as 2025年01月06日(月) 10:05 or 2025/01/06
    // 10:05. The hour lies between 10 and 19 and so needs no padding.
    const QString when = random.bounded(2) == 0
        ? u"%1年%2月%3日(%4) %5:%6"_s.arg(paidOn.year()).arg(paidOn.month(), 2, 10, QLatin1Char('0'))
              .arg(paidOn.day(), 2, 10, QLatin1Char('0')).arg(weekdays[paidOn.dayOfWeek() - 1])
              .arg(10 + random.bounded(10)).arg(random.bounded(60), 2, 10, QLatin1Char('0'))
        : u"%1/%2/%3 %4:%5"_s.arg(paidOn.year()).arg(paidOn.month(), 2, 10, QLatin1Char('0'))
              .arg(paidOn.day(), 2, 10, QLatin1Char('0')).arg(10 + random.bounded(10))
              .arg(random.bounded(60), 2, 10, QLatin1Char('0'));
    page.text(6, y, when, 8);
    page.text(6, y + 5, u"No.%1 担当:%2"_s.arg(random.bounded(9999), 4, 10, QLatin1Char('0')).arg(1 + random.bounded(20)), 8);
    y += 13;
    for (const Line &line : bill.lines) {
        page.text(6, y, (line.reduced ? u"※"_s : QString()) % line.item, 9);
        page.right(74, y, yen(line.amount), 9);
        y += 5;
    }
    y += 2;
    page.text(6, y, u"小計"_s, 9);
    page.right(74, y, yen(bill.net()), 9);
    y += 5;
    // The 8 % part appears only when there are such items; the 10 % part always does, because the
    // first line of a bill has the standard rate.
    if (bill.netReduced > 0) {
        page.text(6, y, u"(8%対象 "_s % yen(bill.netReduced) % u")"_s, 8);
        page.text(6, y + 4.5, u"消費税等 8%"_s, 8);
        page.right(74, y + 4.5, yen(bill.taxReduced), 8);
        y += 9;
    }
    page.text(6, y, u"(10%対象 "_s % yen(bill.netStandard) % u")"_s, 8);
    page.text(6, y + 4.5, u"消費税等 10%"_s, 8);
    page.right(74, y + 4.5, yen(bill.taxStandard), 8);
    y += 11;
    page.text(6, y, u"合 計"_s, 13, true);
    page.right(74, y, yen(bill.total()), 13, true);
    // The cash handed over is the next full thousand above the total: 2,340 yen gives 3,000 and
    // 660 change. An exact 2,000 also gives 3,000, so the change is never 0 and the cash is never
    // equal to the total.
    const qint64 paid = (bill.total() / 1000 + 1) * 1000;
    page.text(6, y + 7, u"お預り"_s, 9);
    page.right(74, y + 7, yen(paid), 9);
    page.text(6, y + 12, u"お釣り"_s, 9);
    page.right(74, y + 12, yen(paid - bill.total()), 9);
    if (bill.netReduced > 0)
        page.text(6, y + 20, u"※は軽減税率対象商品です"_s, 7);
    page.text(14, y + 27, u"ありがとうございました"_s, 9);
    document.total = bill.total();
    // The last line stands at y + 27, so at least 11 mm stay free below it; short receipts are
    // still 120 mm long.
    document.pageMillimetres = { 80, std::max(120.0, y + 38) };
}

// Bottom-right totals in a box: the subtotal, the tax of each rate and the total.
void totalsBox(Builder &page, const Bill &bill, qreal left, qreal right, qreal top)
{
    qreal y = top + 7;
    page.text(left + 3, y, u"小計"_s, 10);
    page.right(right - 3, y, number(bill.net()), 10);
    y += 7;
    if (bill.taxReduced > 0) {
        page.text(left + 3, y, u"消費税(8%)"_s, 10);
        page.right(right - 3, y, number(bill.taxReduced), 10);
        y += 7;
    }
    page.text(left + 3, y, u"消費税(10%)"_s, 10);
    page.right(right - 3, y, number(bill.taxStandard), 10);
    y += 8;
    page.text(left + 3, y, u"合計"_s, 12, true);
    page.right(right - 3, y, yen(bill.total()), 12, true);
    // The box comes last because its height depends on the rows: 26 mm with one tax rate, 33 mm
    // with both.
    page.box(left, top, right - left, y - top + 4);
}

// Prints each item with a quantity of 1, so the unit price equals the amount. Rows are 7 mm apart
// from 8 mm below the heading: five items under a heading at 122 end at 158.
void itemTable(Builder &page, const Bill &bill, qreal left, qreal right, qreal top)
{
    page.text(left, top, u"品名"_s, 10, true);
    page.right(right - 55, top, u"数量"_s, 10, true);
    page.right(right - 28, top, u"単価"_s, 10, true);
    page.right(right, top, u"金額"_s, 10, true);
    qreal y = top + 8;
    for (const Line &line : bill.lines) {
        page.text(left, y, line.item % (line.reduced ? u" ※"_s : QString()), 10);
        page.right(right - 55, y, u"1"_s, 10);
        page.right(right - 28, y, number(line.amount), 10);
        page.right(right, y, number(line.amount), 10);
        y += 7;
    }
}

// Prints the supplier's name, address, telephone and, if it has one, registration number. With
// mobile set the number starts with 090 and no FAX follows.
void issuerBlock(Builder &page, const ShopDocument &document, qreal x, qreal y, bool mobile, bool sealed)
{
    page.text(x, y, document.supplier, 12, true);
    if (sealed)
        page.seal(x + 12 * 0.3528 * document.supplier.size() + 2, y - 3);
    page.text(x, y + 6, u"〒231-0023 横浜市中区山下町2-5"_s, 8.5);
    page.text(x, y + 11, u"TEL "_s % telephoneOf(document.supplier, mobile) % (mobile ? QString() : u" FAX 03-5555-0199"_s), 8.5);
    if (!document.registrationNumber.isEmpty())
        page.text(x, y + 16, u"登録番号 "_s % document.registrationNumber, 8.5);
}

// The customer is a company as well, so a page can bear two company names; the one to find is
// document.supplier.
const QString customer = u"有限会社川村設計"_s;
const QString customerTelephone = u"TEL 045-201-7788"_s;

// An invoice with many dates, of which only the one beside 発行日 is document.issued. The order,
// delivery, payment and period dates are all worked out from it.
void datedInvoice(ShopDocument &document, QRandomGenerator &random)
{
    Builder page(document);
    const Bill bill = makeBill(random, 3 + random.bounded(3), 1000, random.bounded(3) == 0);
    // The order is 25 to 34 days before the issue date and the delivery 3 to 12 days, so the
    // delivery always follows the order.
    const QDate ordered = document.issued.addDays(-25 - random.bounded(10));
    const QDate delivered = document.issued.addDays(-3 - random.bounded(10));
    page.text(80, 22, u"御請求書"_s, 20, true);
    page.right(195, 32, u"発行日 "_s % kanjiDate(document.issued), 10);
    page.right(195, 38, u"請求書番号 %1-%2"_s.arg(document.issued.year()).arg(random.bounded(9999), 4, 10, QLatin1Char('0')), 9);
    page.text(15, 48, customer % u" 御中"_s, 13);
    page.text(15, 54, customerTelephone, 9);
    issuerBlock(page, document, 125, 52, false, random.bounded(2) == 0);
    page.text(15, 84, u"注文日 "_s % kanjiDate(ordered), 10);
    page.text(80, 84, u"納品日 "_s % kanjiDate(delivered), 10);
    // addMonths keeps to the length of the month: an invoice of 31 January is due on the last day
    // of February.
    page.text(15, 91, u"お支払期限 "_s % kanjiDate(document.issued.addMonths(1)), 10);
    page.text(80, 91, u"対象期間 %1～%2"_s.arg(kanjiDate(QDate(ordered.year(), ordered.month(), 1)), kanjiDate(delivered)), 10);
    // About half of the invoices also show the total near the top. The box at the bottom carries
    // it in either case.
    if (random.bounded(2) == 0) {
        page.text(18, 106, u"ご請求金額"_s, 13, true);
        page.text(60, 106, yen(bill.total()) % u"-"_s, 15, true);
        page.box(15, 98, 100, 12);
    }
    itemTable(page, bill, 15, 195, 122);
    totalsBox(page, bill, 120, 195, 235);
    document.total = bill.total();
    document.pageMillimetres = { 210, 297 };
}

// A wide A4 page with the items on the left and the issuer and totals on the right. It has at
// least three items and asks for reduced ones, so both tax rates occur.
void landscape(ShopDocument &document, QRandomGenerator &random)
{
    Builder page(document);
    const Bill bill = makeBill(random, 3 + random.bounded(4), 100, true);
    page.text(15, 20, u"請 求 書"_s, 18, true);
    page.text(15, 32, customer % u" 御中"_s, 12);
    itemTable(page, bill, 15, 175, 50);
    // Reiwa 1 was 2019, hence the 2018: the year 2025 is printed as 令和7年.
    page.right(285, 20, u"請求日 令和%1年%2月%3日"_s.arg(document.issued.year() - 2018).arg(document.issued.month())
                           .arg(document.issued.day()), 10);
    issuerBlock(page, document, 195, 32, false, random.bounded(2) == 0);
    page.text(195, 70, u"10%対象 "_s % yen(bill.netStandard) % u" 消費税 "_s % yen(bill.taxStandard), 9);
    page.text(195, 76, u"8%対象 "_s % yen(bill.netReduced) % u" 消費税 "_s % yen(bill.taxReduced), 9);
    page.text(198, 92, u"税込合計"_s, 13, true);
    page.right(282, 92, yen(bill.total()), 14, true);
    page.box(195, 84, 90, 12);
    document.total = bill.total();
    document.pageMillimetres = { 297, 210 };
}

// A sole trader's invoice: a mobile number, no seal and the standard rate only. documents() gives
// these suppliers no registration number, so issuerBlock leaves that line out.
void person(ShopDocument &document, QRandomGenerator &random)
{
    Builder page(document);
    const Bill bill = makeBill(random, 1 + random.bounded(3), 1000, false);
    page.text(88, 24, u"請求書"_s, 20, true);
    page.right(195, 36, kanjiDate(document.issued), 10);
    page.text(15, 46, u"山本商店 御中"_s, 13);
    page.text(15, 56, u"下記の通りご請求申し上げます。"_s, 10);
    issuerBlock(page, document, 130, 50, true, false);
    page.text(18, 78, u"ご請求金額"_s, 13, true);
    page.text(62, 78, yen(bill.total()) % u"-"_s, 16, true);
    page.box(15, 70, 110, 12);
    itemTable(page, bill, 15, 195, 100);
    totalsBox(page, bill, 120, 195, 150);
    page.text(15, 190, u"お振込先 横浜銀行 関内支店 普通 1234567"_s, 9);
    page.text(15, 196, u"お支払期限 "_s % kanjiDate(document.issued.addDays(30)), 9);
    document.total = bill.total();
    document.pageMillimetres = { 210, 297 };
}

// A handwritten-style receipt slip without an item list, so the amounts are made here and not by
// makeBill.
void receiptForm(ShopDocument &document, QRandomGenerator &random)
{
    Builder page(document);
    // The net amount is a multiple of 100 from 1,000 to 30,900, so the tax divides evenly: 30,900
    // gives 3,090 and a total of 33,990.
    const qint64 net = (10 + random.bounded(300)) * 100;
    const qint64 tax = net / 10;
    page.text(58, 16, u"領収書"_s, 18, true);
    page.right(140, 12, u"No.%1"_s.arg(100 + random.bounded(900)), 8);
    page.right(140, 24, kanjiDate(document.issued), 9);
    // 上様 is the customary address for a customer who is not named, so some slips carry no
    // customer's name at all.
    page.text(12, 30, random.bounded(2) == 0 ? u"上様"_s : customer % u" 様"_s, 12);
    page.text(40, 48, yen(net + tax) % u"-"_s, 20, true);
    page.box(30, 38, 88, 14);
    page.text(30, 59, u"但し お品代として"_s, 9);
    page.text(30, 64, u"上記正に領収いたしました"_s, 9);
    page.text(10, 78, u"内訳"_s, 8);
    page.text(10, 83, u"税抜金額 "_s % yen(net), 8);
    page.text(10, 88, u"消費税額(10%) "_s % yen(tax), 8);
    issuerBlock(page, document, 80, 78, false, true);
    document.total = net + tax;
    document.pageMillimetres = { 148, 105 };
}

// Sets the size in pixels so that it follows the scale passed in and not the device's own
// resolution. 10 points at 200 dpi (7.874 pixels per millimetre) make 27 pixels. Qt rejects a
// pixel size of 0, hence the minimum of 1. DejaVu Sans has no kanji or kana, so those come from
// the Noto font.
QFont pieceFont(const Piece &piece, qreal pixelsPerMillimetre)
{
    QFont font;
    font.setFamilies({ u"DejaVu Sans"_s, u"Noto Sans CJK JP"_s });
    font.setPixelSize(std::max(1, int(piece.points * 0.3528 * pixelsPerMillimetre)));
    font.setBold(piece.bold);
    return font;
}

// Draws the background, boxes, texts and seals in that order, so a seal lies over the name it
// touches.
void paint(QPainter &painter, const ShopDocument &document, qreal pixelsPerMillimetre)
{
    const qreal unit = pixelsPerMillimetre;
    painter.fillRect(QRectF(QPointF(0, 0), document.pageMillimetres * unit), Qt::white);
    painter.setPen(QPen(Qt::black, std::max(1.0, 0.3 * unit)));
    for (const QRectF &box : document.boxes)
        painter.drawRect(QRectF(box.topLeft() * unit, box.size() * unit));
    for (const Piece &piece : document.pieces) {
        const QFont font = pieceFont(piece, unit);
        painter.setFont(font);
        painter.setPen(Qt::black);
        QPointF at = piece.at * unit;
        // Moves the start left by the width of the text, so that it ends at the given point.
        if (piece.alignRight)
            at.rx() -= QFontMetricsF(font).horizontalAdvance(piece.text);
        painter.drawText(at, piece.text);
    }
    // A round seal pressed over the end of the issuer's name, as on most Japanese invoices.
    for (const QPointF &centre : document.seals) {
        // The red is partly transparent, so the print beneath a seal still shows through. The same
        // pen colours the two characters drawn inside.
        painter.setPen(QPen(QColor(210, 40, 40, 190), 0.6 * unit));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre * unit, 7 * unit, 7 * unit);
        Piece mark { document.supplier.left(2), {}, 9, true };
        painter.setFont(pieceFont(mark, unit));
        painter.drawText(QRectF((centre - QPointF(7, 7)) * unit, QSizeF(14, 14) * unit), Qt::AlignCenter, mark.text);
    }
}

} // namespace

// Each document has a generator seeded from its own index, so the count does not influence its
// content: the first five of sixty are the same as documents(5).
QList<ShopDocument> documents(int count)
{
    QList<ShopDocument> list;
    for (int i = 0; i < count; ++i) {
        QRandomGenerator random(quint32(7000 + i));
        ShopDocument document;
        document.layout = layouts[i % layouts.size()];
        document.name = u"shop%1-%2"_s.arg(i + 1, 3, 10, QLatin1Char('0')).arg(document.layout);
        // Dates run from 6 January 2025 to 19 July 2026.
        document.issued = QDate(2025, 1, 6).addDays(random.bounded(560));
        // The supplier changes after a full round of the five layouts. Index 7 is 7 % 5 = 2,
        // landscape, with supplier 7 / 5 = 1, 森田薬局; index 15 starts again with the first supplier.
        const int supplier = (i / int(layouts.size())) % 3;
        if (document.layout == u"roll"_s) {
            document.supplier = rollShops[supplier];
            // The number must be set before the layout function runs, since that prints it. The
            // second shop gets none, so its receipts have no registration line.
            if (supplier != 1)
                document.registrationNumber = registrationOf(document.supplier);
            roll(document, random, document.issued);
        } else if (document.layout == u"dated-invoice"_s) {
            document.supplier = invoiceCompanies[supplier];
            document.registrationNumber = registrationOf(document.supplier);
            datedInvoice(document, random);
        } else if (document.layout == u"landscape"_s) {
            document.supplier = landscapeSuppliers[supplier];
            document.registrationNumber = registrationOf(document.supplier);
            landscape(document, random);
        } else if (document.layout == u"person"_s) {
            document.supplier = people[supplier];
            person(document, random);
        } else {
            document.supplier = receiptShops[supplier];
            // Only the first of these shops has a number; for the others it stays empty.
            if (supplier == 0)
                document.registrationNumber = registrationOf(document.supplier);
            receiptForm(document, random);
        }
        list.append(document);
    }
    return list;
}

void writeTextPdf(const ShopDocument &document, const QString &path)
{
    QPdfWriter writer(path);
    // QPageSize takes the upright size and the layout turns it, so a page of 297 x 210 mm is
    // passed as 210 x 297 with Landscape. Zero margins put the origin at the corner of the paper,
    // where the positions are measured from.
    const bool wide = document.pageMillimetres.width() > document.pageMillimetres.height();
    writer.setPageLayout(QPageLayout(QPageSize(wide ? document.pageMillimetres.transposed() : document.pageMillimetres, QPageSize::Millimeter),
                                     wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    // Must equal the 300 in the scale given to paint(), or the content would not fit the page, and
    // must be set before the painter starts.
    writer.setResolution(300);
    QPainter painter(&writer);
    paint(painter, document, 300 / 25.4);
}

// Draws the page clean, tilts it onto a desk-coloured background, blurs it, then adds uneven light
// and noise. The seed decides all the defects.
QImage photographed(const ShopDocument &document, int dpi, quint32 seed)
{
    QRandomGenerator random(seed);
    const qreal unit = dpi / 25.4;
    QImage page((document.pageMillimetres * unit).toSize(), QImage::Format_RGB32);
    {
        // The inner block ends this painter before the page is used as the source of the next
        // drawing.
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, document, unit);
    }
    // Seen from a little to the side: each corner moved by up to 3 % of the page, on a darker desk.
    const QSizeF size = page.size();
    // The margin is 6 % of the longer side and a corner moves by at most 3 % of a side, so the
    // page never leaves the picture. For A4 at 200 dpi that is a margin of about 140 pixels
    // against moves of up to 70.
    const qreal margin = 0.06 * std::max(size.width(), size.height());
    const auto jitter = [&](qreal extent) { return (random.generateDouble() - 0.5) * 0.06 * extent; };
    const QPolygonF flat({ QPointF(0, 0), QPointF(size.width(), 0), QPointF(size.width(), size.height()),
                           QPointF(0, size.height()) });
    QPolygonF seen;
    for (const QPointF &corner : flat)
        seen << corner + QPointF(margin + jitter(size.width()), margin + jitter(size.height()));
    QTransform perspective;
    // Finds the transform that takes the four straight corners to the moved ones; both polygons
    // list them in the same order.
    QTransform::quadToQuad(flat, seen, perspective);
    QImage photo((size + QSizeF(2 * margin, 2 * margin)).toSize(), QImage::Format_RGB32);
    photo.fill(QColor(120, 112, 100));
    {
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(perspective);
        painter.drawImage(0, 0, page);
    }
    // Shrinking to between 55 and 80 % and enlarging again loses fine detail but keeps the size: a
    // 200 dpi page keeps about as much as one of 110 to 160 dpi.
    const qreal soften = 0.55 + random.generateDouble() * 0.25;
    QImage blurred = photo.scaled(photo.size() * soften, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .scaled(photo.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Light from one side, and sensor noise.
    const bool fromLeft = random.bounded(2) == 0;
    for (int y = 0; y < blurred.height(); ++y) {
        // The cast needs 32-bit pixels, the format photo was made with.
        auto *line = reinterpret_cast<QRgb *>(blurred.scanLine(y));
        for (int x = 0; x < blurred.width(); ++x) {
            // Runs from 0 at the lit side to about 1 at the far side, where the picture is 35
            // levels darker.
            const qreal across = qreal(fromLeft ? x : blurred.width() - x) / blurred.width();
            // The noise is -15 to 15, so the whole change lies between -50 and 15.
            const int change = int(random.bounded(31)) - 15 - int(35 * across);
            const QRgb pixel = line[x];
            // One change for all three channels keeps the noise grey, and 6 less blue gives a
            // slightly yellow tint. Without the clamp a white 255 + 15 would wrap round to 14, a
            // nearly black dot.
            line[x] = qRgb(std::clamp(qRed(pixel) + change, 0, 255), std::clamp(qGreen(pixel) + change, 0, 255),
                           std::clamp(qBlue(pixel) + change - 6, 0, 255));
        }
    }
    return blurred;
}

} // namespace hozonix::shop_set
