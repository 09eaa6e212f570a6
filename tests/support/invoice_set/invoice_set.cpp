/*
 * Makes up Japanese invoices and receipts and draws them as PDFs or pictures. samples() draws the
 * values from a seeded generator, and PageDrawer sets them out in millimetres, so one drawing code
 * serves the PDF and a picture of whatever resolution. scannedPicture() starts from the same
 * drawing as cleanPicture() and then turns, blurs and speckles it. The drawn texts come from the
 * sample's own fields, so the sample tells what the page says.
 */
#include "invoice_set.h"

#include "corporate_number.h"

#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTransform>

using namespace Qt::StringLiterals;

namespace hozonix::invoice_set {

namespace {

// The lists are indexed by the sample's number modulo their length, so adding or moving an entry
// changes the samples. Eight issuers over four layouts means an issuer keeps to one layout apart
// from the vertical samples: numbers 0, 8 and 16 are all the first issuer on "invoice".
const QStringList issuers { u"株式会社山田商事"_s, u"有限会社佐藤工務店"_s, u"株式会社みどり文具"_s, u"合同会社北斗システム"_s,
    u"株式会社東和印刷"_s, u"有限会社青葉青果"_s, u"株式会社サクラ電機"_s, u"株式会社日本オフィス"_s };
const QStringList addressees { u"株式会社ひかり商会"_s, u"有限会社川口製作所"_s, u"株式会社大空物流"_s };
const QStringList layouts { u"invoice"_s, u"reiwa"_s, u"receipt"_s, u"register"_s };
const QStringList items { u"コピー用紙 A4"_s, u"トナーカートリッジ"_s, u"保守点検作業"_s, u"事務机"_s, u"配送料"_s,
    u"野菜詰め合わせ"_s, u"名刺印刷"_s, u"LED照明"_s };

// The fixed English locale groups by thousands whatever the machine's locale is: 1234567 becomes
// "1,234,567".
QString yen(qint64 amount)
{
    return QLocale(QLocale::English).toString(amount);
}

QString western(const QDate &date)
{
    return u"%1年%2月%3日"_s.arg(date.year()).arg(date.month()).arg(date.day());
}

// The first year of the era is 2019, so 2024 gives 6. Dates before May 2019 would be wrong here;
// samples() moves them on by a year.
QString reiwa(const QDate &date)
{
    return u"令和%1年%2月%3日"_s.arg(date.year() - 2018).arg(date.month()).arg(date.day());
}

// Draws the page on a painter whose device is `width` x `height` pixels (A4 in proportion).
class PageDrawer
{
public:
    // Only references to the painter and the sample are kept, so both must outlive the drawer. A4
    // at 300 dpi is 2480 pixels wide, which makes a millimetre about 11.81 pixels.
    PageDrawer(QPainter &painter, const InvoiceSample &sample, int width)
        : m_painter(painter)
        , m_sample(sample)
        , m_unit(width / 210.0) // one millimetre
    {
    }

    void draw()
    {
        // A new QImage holds undefined pixels, so the paper must be painted before the text.
        m_painter.fillRect(QRectF(0, 0, 210 * m_unit, 297 * m_unit), Qt::white);
        m_painter.setPen(Qt::black);
        // "reiwa" is the invoice page with other date and amount wording. A layout name not listed
        // here is drawn vertically.
        if (m_sample.layout == u"invoice"_s || m_sample.layout == u"reiwa"_s)
            invoice();
        else if (m_sample.layout == u"receipt"_s)
            receipt();
        else if (m_sample.layout == u"register"_s)
            registerSlip();
        else
            vertical();
    }

private:
    // Latin letters and digits in a Latin font, Japanese in Noto CJK (sans or serif by sample).
    QFont font(qreal points, bool bold) const
    {
        QFont font;
        const bool serif = m_sample.issued.day() % 2 == 0;
        // Qt takes a character from the first family that has it, so the Latin family must come
        // first or the CJK font would supply the digits too.
        font.setFamilies({ serif ? u"DejaVu Serif"_s : u"DejaVu Sans"_s,
            serif ? u"Noto Serif CJK JP"_s : u"Noto Sans CJK JP"_s });
        // A point is 0.3528 mm, so 10 points at 300 dpi give 41 pixels. Setting pixels instead of
        // points keeps the text in proportion to the page whatever resolution the device reports;
        // the lower bound is there because Qt refuses a pixel size of 0.
        font.setPixelSize(std::max(1, int(points * 0.3528 * m_unit)));
        font.setBold(bold);
        return font;
    }
    // Takes millimetres from the top left corner; `y` is the baseline of the text, not its top.
    void text(qreal x, qreal y, const QString &line, qreal points, bool bold = false)
    {
        m_painter.setFont(font(points, bold));
        m_painter.drawText(QPointF(x * m_unit, y * m_unit), line);
    }
    // Measures the line in the very font it is drawn with, so amounts of different lengths end at
    // the same edge.
    void rightText(qreal right, qreal y, const QString &line, qreal points, bool bold = false)
    {
        const QFont used = font(points, bold);
        m_painter.setFont(used);
        const qreal width = QFontMetricsF(used).horizontalAdvance(line);
        m_painter.drawText(QPointF(right * m_unit - width, y * m_unit), line);
    }
    void rule(qreal x1, qreal y, qreal x2)
    {
        m_painter.drawLine(QPointF(x1 * m_unit, y * m_unit), QPointF(x2 * m_unit, y * m_unit));
    }

    void issuerBlock(qreal x, qreal y)
    {
        text(x, y, m_sample.issuer, 12, true);
        text(x, y + 7, u"〒100-0005 東京都千代田区丸の内1-2-3"_s, 9);
        text(x, y + 12, u"TEL 03-1234-5678"_s, 9);
        text(x, y + 17, u"登録番号 "_s % m_sample.registrationNumber, 9);
    }

    void itemTable(qreal top)
    {
        text(20, top, u"品名"_s, 10, true);
        rightText(130, top, u"数量"_s, 10, true);
        rightText(160, top, u"単価"_s, 10, true);
        rightText(190, top, u"金額"_s, 10, true);
        rule(20, top + 2, 190);
        const qint64 net = m_sample.total - m_sample.tax;
        // The second line takes what the division leaves, so the two always add up to the net:
        // 1000 splits into 333 and 667.
        const qint64 first = net / 3;
        // The names lie three apart in a list of eight, so they always differ: day 15 takes
        // entries 7 and 2.
        const QList<std::pair<QString, qint64>> lines { { items[m_sample.issued.day() % items.size()], first },
            { items[(m_sample.issued.day() + 3) % items.size()], net - first } };
        qreal y = top + 9;
        for (const auto &[name, amount] : lines) {
            text(20, y, name, 10);
            rightText(130, y, u"1"_s, 10);
            rightText(160, y, yen(amount), 10);
            rightText(190, y, yen(amount), 10);
            y += 8;
        }
        rule(20, y - 4, 190);
        text(120, y + 3, u"小計"_s, 10);
        // After two rows `y` is top + 25, so a table starting at 110 has its subtotal at 138 and
        // its total at 154, clear of the bank line at 200.
        rightText(190, y + 3, yen(net), 10);
        text(120, y + 11, u"消費税(10%)"_s, 10);
        rightText(190, y + 11, yen(m_sample.tax), 10);
        text(120, y + 19, u"合計"_s, 11, true);
        rightText(190, y + 19, u"¥"_s % yen(m_sample.total), 11, true);
    }

    void invoice()
    {
        const bool era = m_sample.layout == u"reiwa"_s;
        text(88, 25, u"請 求 書"_s, 20, true);
        text(20, 45, m_sample.addressee % u" 御中"_s, 13);
        rule(20, 47, 95);
        rightText(190, 40, (era ? u"発行日 "_s % reiwa(m_sample.issued) : u"請求日 "_s % western(m_sample.issued)), 10);
        // Stays within 1000 to 9999: a total of 110000 gives INV-3000.
        rightText(190, 46, u"請求番号 INV-"_s % QString::number(m_sample.total % 9000 + 1000), 10);
        issuerBlock(120, 60);
        text(20, 65, u"下記のとおりご請求申し上げます。"_s, 10);
        if (era)
            text(20, 80, u"合計金額 "_s % yen(m_sample.total) % u"円 (税込)"_s, 14, true);
        else
            text(20, 80, u"ご請求金額 ¥"_s % yen(m_sample.total) % u"-"_s, 14, true);
        rule(20, 83, 100);
        text(20, 92, u"お支払期限 "_s % (era ? reiwa(m_sample.due) : western(m_sample.due)), 10);
        itemTable(110);
        text(20, 200, u"振込先 みらい銀行 本店 普通 1234567"_s, 9);
    }

    void receipt()
    {
        text(90, 25, u"領 収 書"_s, 20, true);
        text(20, 45, m_sample.addressee % u" 様"_s, 13);
        rightText(190, 40, m_sample.issued.toString(u"yyyy/MM/dd"_s), 10);
        text(40, 70, u"金額 ¥"_s % yen(m_sample.total) % u"-"_s, 18, true);
        rule(40, 73, 150);
        text(40, 82, u"但し "_s % items[m_sample.issued.day() % items.size()] % u"代として"_s, 10);
        text(40, 90, u"上記正に領収いたしました。"_s, 10);
        text(40, 100, u"(内消費税等 ¥"_s % yen(m_sample.tax) % u")"_s, 10);
        issuerBlock(115, 120);
    }

    // A till slip in a narrow column, with no addressee and with the date in the short era form: 5
    // January 2024 prints as "R6.1.5".
    void registerSlip()
    {
        text(20, 20, m_sample.issuer, 14, true);
        text(20, 27, u"駅前店 TEL 03-9876-5432"_s, 9);
        text(20, 33, u"登録番号 "_s % m_sample.registrationNumber, 9);
        text(20, 42, u"R%1.%2.%3 14:25"_s.arg(m_sample.issued.year() - 2018).arg(m_sample.issued.month())
                         .arg(m_sample.issued.day()), 10);
        const qint64 net = m_sample.total - m_sample.tax;
        text(20, 52, items[m_sample.issued.day() % items.size()], 10);
        rightText(110, 52, u"¥"_s % yen(net), 10);
        text(20, 60, u"小計"_s, 10);
        rightText(110, 60, u"¥"_s % yen(net), 10);
        text(20, 67, u"(10%対象 消費税 ¥"_s % yen(m_sample.tax) % u")"_s, 9);
        text(20, 76, u"合計"_s, 12, true);
        rightText(110, 76, u"¥"_s % yen(m_sample.total), 12, true);
        // The next multiple of 10000 above the total, so the change is never zero: 3300 is paid
        // with 10000 and gives 6700 back, while exactly 10000 would be paid with 20000. The slip
        // thus shows an amount larger than its total.
        const qint64 paid = (m_sample.total / 10000 + 1) * 10000;
        text(20, 84, u"お預り"_s, 10);
        rightText(110, 84, u"¥"_s % yen(paid), 10);
        text(20, 91, u"お釣"_s, 10);
        rightText(110, 91, u"¥"_s % yen(paid - m_sample.total), 10);
    }

    // Columns from right to left, one character under another.
    void vertical()
    {
        const QStringList columns { u"領収書"_s, m_sample.issuer, western(m_sample.issued),
            u"金"_s % yen(m_sample.total) % u"円"_s };
        qreal x = 170;
        for (const QString &column : columns) {
            qreal y = 30;
            // Goes by UTF-16 units, so a character outside the basic plane would be split in two.
            for (const QChar c : column) {
                text(x, y, QString(c), 14);
                y += 7;
            }
            x -= 20;
        }
    }

    QPainter &m_painter;
    const InvoiceSample &m_sample;
    qreal m_unit;
};

QImage drawn(const InvoiceSample &sample, int dpi)
{
    // Fractions of a pixel are cut off: 200 dpi gives 1653 x 2338.
    const QSize size(int(210 / 25.4 * dpi), int(297 / 25.4 * dpi));
    QImage page(size, QImage::Format_RGB32);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PageDrawer(painter, sample, size.width()).draw();
    return page;
}

} // namespace

QList<InvoiceSample> samples(int count)
{
    // The fixed seed makes the list repeatable. Each round takes its random values in the same way
    // whatever `count` is, so a short list is the beginning of a longer one, but a draw added or
    // removed changes the samples after it.
    QRandomGenerator random(20240113);
    QList<InvoiceSample> list;
    for (int i = 0; i < count; ++i) {
        InvoiceSample sample;
        // Numbers 15, 31 and so on, counted from 0, are vertical, so a set of fewer than 16 has
        // none.
        const bool hard = i % 16 == 15;
        sample.layout = hard ? u"vertical"_s : layouts[i % layouts.size()];
        sample.name = u"sample_%1_%2"_s.arg(i + 1, 2, 10, QLatin1Char('0')).arg(sample.layout);
        // Days stop at 28 so that the date is valid in every month.
        sample.issued = QDate(2019 + int(random.bounded(6)), 1 + int(random.bounded(12)), 1 + int(random.bounded(28)));
        // The era began on 1 May 2019; an earlier date, such as 10 March 2019, becomes the same
        // day of 2020.
        if (sample.issued < QDate(2019, 5, 1))
            sample.issued = sample.issued.addYears(1);
        sample.due = sample.issued.addDays(30 + int(random.bounded(30)));
        const qint64 net = (sample.layout == u"register"_s ? 100 + random.bounded(9000) : 1000 + random.bounded(900000));
        // Whole yen, rounded down: a net of 1234 has a tax of 123 and a total of 1357.
        sample.tax = net / 10;
        sample.total = net + sample.tax;
        sample.issuer = issuers[i % issuers.size()];
        sample.addressee = addressees[i % addressees.size()];
        // The number passed on always has twelve digits, and its last two are the sample's index,
        // so the first hundred samples cannot share one.
        sample.registrationNumber = corporateRegistrationNumber(
            QString::number(100000000000LL + qint64(random.bounded(899999999)) * 100 + i % 100));
        sample.allowedToFail = hard;
        list.append(sample);
    }
    return list;
}

void writeTextPdf(const InvoiceSample &sample, const QString &path)
{
    QPdfWriter writer(path);
    // Page size, margins and resolution are set before the painter begins, as they shape the first
    // page. Without margins the drawing's origin is the corner of the paper, and the resolution
    // must match the 300 in the width handed to the drawer.
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    QPainter painter(&writer);
    PageDrawer(painter, sample, int(210 / 25.4 * 300)).draw();
}

QImage cleanPicture(const InvoiceSample &sample, int dpi)
{
    return drawn(sample, dpi);
}

QImage scannedPicture(const InvoiceSample &sample, int dpi, quint32 seed)
{
    // The same seed, sample and resolution repeat the same defects. The angle is drawn first, from
    // -1.5 to 1.5 degrees, then the blur, then the noise pixel by pixel.
    QRandomGenerator random(seed);
    const QImage page = drawn(sample, dpi);
    // A page that does not lie quite straight, on a grey table.
    const qreal angle = (random.generateDouble() - 0.5) * 3.0;
    QImage turned(page.size(), QImage::Format_RGB32);
    turned.fill(QColor(200, 200, 195));
    {
        QPainter painter(&turned);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moves the origin to the middle of the page and back, so the page turns about its centre
        // and not its corner.
        painter.translate(page.width() / 2.0, page.height() / 2.0);
        painter.rotate(angle);
        painter.translate(-page.width() / 2.0, -page.height() / 2.0);
        painter.drawImage(0, 0, page);
    }
    // Blur: down and up again.
    const qreal soften = 0.6 + random.generateDouble() * 0.2;
    // Shrinking to between 60 and 80 percent loses fine detail that the enlargement cannot bring
    // back; the size ends as it began.
    QImage blurred = turned.scaled(turned.size() * soften, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .scaled(turned.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Uneven light and sensor noise.
    for (int y = 0; y < blurred.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(blurred.scanLine(y));
        // Darkens from 0 at the top to -17 in the last row.
        const int shade = -int(18.0 * y / blurred.height());
        for (int x = 0; x < blurred.width(); ++x) {
            // One value from -12 to 12, plus the shade, serves all three channels, so the specks
            // are grey. Blue loses 4 more, which yellows the paper, and clamping keeps a channel
            // from wrapping round.
            const int noise = int(random.bounded(25)) - 12 + shade;
            const QRgb pixel = line[x];
            line[x] = qRgb(std::clamp(qRed(pixel) + noise, 0, 255), std::clamp(qGreen(pixel) + noise, 0, 255),
                           std::clamp(qBlue(pixel) + noise - 4, 0, 255));
        }
    }
    return blurred;
}

} // namespace hozonix::invoice_set
