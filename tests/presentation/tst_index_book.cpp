// The index book written as a PDF and read back by pdftotext: its two orders, its totals per
// month and per supplier, its page numbers and breaks, on landscape A4.
#include "presentation/documents/index_book_pages.h"

#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace hozonix;
using namespace Qt::StringLiterals;

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return u"%1 failed: %2"_s.arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Text as pdftotext gives it back, in compatibility form.
QString kc(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC);
}

const QString longSupplier = u"株式会社ひまわり総合物流ホールディングス東日本営業本部第二営業部（旧：ひまわり運輸株式会社）"_s;

// 60 records over three months and three suppliers, written in no order.
QList<IndexBookLine> sampleLines()
{
    QList<IndexBookLine> lines;
    const QStringList suppliers {u"山田商事"_s, u"鈴木物産"_s, longSupplier};
    for (int i = 0; i < 60; ++i) {
        IndexBookLine line;
        line.tradingDate = QDate(2024, 1 + (i * 7) % 3, 1 + (i * 11) % 28);
        line.supplier = suppliers.at(i % 3);
        line.documentType = u"請求書"_s;
        line.item = u"品目%1"_s.arg(i);
        line.amount = 1000 + i;
        line.documentId = 100 + i;
        line.recordNumber = 1;
        lines.append(line);
    }
    return lines;
}

} // namespace

class TestIndexBook : public QObject
{
    Q_OBJECT
    QTemporaryDir folder;

private Q_SLOTS:
    void theBookReadsInBothOrdersWithItsTotals()
    {
        const IndexBook book = IndexBook::of(sampleLines(), u"2024-01-01 〜 2024-03-31"_s, QDateTime(QDate(2027, 1, 4), QTime(9, 30)));
        const QString path = folder.filePath(u"索引簿.pdf"_s);
        QList<TransferProgress> told;
        const int written = IndexBookPages(book).writePdf(path, [&](const TransferProgress &progress) { told << progress; });
        QCOMPARE(told.size(), written); // a page at a time
        QCOMPARE(told.last().filesDone, written);
        QCOMPARE(told.last().counted, TransferProgress::Counted::pages);

        const QString info = run(u"pdfinfo"_s, {path});
        QVERIFY2(info.contains(QRegularExpression(u"Pages: +%1\n"_s.arg(written))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(u"Page size: +84[12][.0-9]* x 595[.0-9]* pts \\(A4\\)"_s)), qPrintable(info)); // landscape
        QVERIFY(written >= 4);

        // Qt's PDF writer names some ideographs by the Kangxi radical of the same glyph ("⽇" for
        // "日"): the text is read back in compatibility form.
        const QStringList pages = run(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s})
                                      .normalized(QString::NormalizationForm_KC)
                                      .split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), written);
        int firstBySupplier = -1;
        for (int number = 0; number < pages.size(); ++number) {
            const QString &page = pages.at(number);
            QVERIFY2(page.contains(kc(u"%1 / %2 ページ"_s.arg(number + 1).arg(written))), qPrintable(page));
            QVERIFY2(page.contains(kc(u"取引日の期間：2024-01-01 〜 2024-03-31"_s)) && page.contains(kc(u"作成日時：2027-01-04 09:30"_s)), qPrintable(page));
            const bool bySupplier = page.contains(kc(u"索引簿（取引先別"_s)); // its "・" comes back as another dot
            QVERIFY2(bySupplier != page.contains(kc(u"索引簿（取引日順）"_s)), qPrintable(page.left(200)));
            if (bySupplier && firstBySupplier < 0)
                firstBySupplier = number;
            QVERIFY2(firstBySupplier < 0 || bySupplier, "the parts do not mix"); // part two begins a page of its own
        }
        QVERIFY(firstBySupplier > 0);

        // The first part by date, each month closed by its total; the second by supplier.
        const QString byDate = pages.mid(0, firstBySupplier).join(u'\n');
        const QString bySupplier = pages.mid(firstBySupplier).join(u'\n');
        QStringList dates;
        static const QRegularExpression day(u"2024-0[1-3]-[0-9]{2}"_s);
        for (const QString &page : pages.mid(0, firstBySupplier)) { // below each page's heading
            for (const QRegularExpressionMatch &match : day.globalMatch(page.mid(page.indexOf(kc(u"金額（円）"_s)))))
                dates << match.captured();
        }
        QCOMPARE(dates.size(), 60);
        QStringList sorted = dates;
        sorted.sort();
        QCOMPARE(dates, sorted);
        for (int month = 1; month <= 3; ++month) {
            qint64 total = 0;
            for (const IndexBookLine &line : sampleLines())
                total += line.tradingDate.month() == month ? line.amount : 0;
            const QString subtotal = QRegularExpression::escape(kc(u"2024年%1月 計（20件）"_s.arg(month))) % u" +"_s
                % QLocale(QLocale::English).toString(total);
            QVERIFY2(byDate.contains(QRegularExpression(subtotal)), qPrintable(subtotal));
        }
        QVERIFY(byDate.indexOf(kc(u"2024年1月 計"_s)) < byDate.indexOf(kc(u"2024-02-"_s)));
        QVERIFY(byDate.contains(kc(u"合計（60件）"_s)) && bySupplier.contains(kc(u"合計（60件）"_s)));
        QVERIFY(byDate.contains(kc(u"61,770"_s))); // 60 × 1,000 + 0 + 1 + … + 59

        // By supplier: the suppliers in order, each closed by its total; the long name whole.
        const qsizetype yamada = bySupplier.indexOf(kc(u"山田商事 計（20件）"_s));
        const qsizetype suzuki = bySupplier.indexOf(kc(u"鈴木物産 計（20件）"_s));
        QVERIFY(yamada > 0 && suzuki > 0);
        QCOMPARE(yamada < suzuki, u"山田商事"_s < u"鈴木物産"_s);
        QString joined = bySupplier;
        joined.remove(QRegularExpression(u"\\s"_s));
        QVERIFY2(joined.contains(kc(longSupplier.left(20))) && joined.contains(kc(longSupplier.right(12))), qPrintable(bySupplier.left(3000)));
    }

    // No record: each part is its total alone.
    void anEmptyBookHasItsTotals()
    {
        const QString path = folder.filePath(u"empty.pdf"_s);
        QCOMPARE(IndexBookPages(IndexBook::of({}, u"全期間"_s, QDateTime::currentDateTime())).writePdf(path), 2);
        QVERIFY(run(u"pdftotext"_s, {path, u"-"_s}).normalized(QString::NormalizationForm_KC).contains(kc(u"合計（0件）"_s)));
    }
};

QTEST_MAIN(TestIndexBook)
#include "tst_index_book.moc"
