// E-invoices (UBL 2.1, JP PINT) read through the real reader: their values taken as they stand,
// their figures checked, and hostile XML refused without harm.

#include "application/services/reading/document_reader.h"
#include "application/services/reading/document_suggestions.h"
#include "application/services/reading/e_invoice.h"
#include "application/services/reading/e_invoice_check.h"
#include "application/services/reading/saved_mail.h"
#include "support/sample_e_invoices.h"
#include "support/sample_mails.h"
#include "support/test_data_root.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
namespace sample = hozonix::test::e_invoice;

namespace hozonix {

namespace {

// 10 % and 8 % lines, a charge at 10 %, an allowance at 8 %, the tax rounded down once per rate.
sample::Invoice twoRates()
{
    // The figures are worked so that no check finds fault. Lines give 5500 + 3702 = 9202, and 9202
    // − 200 + 500 = 9502 before tax. Tax is 600 + 280 = 880, so 10382 to pay. Whoever changes one
    // figure here must carry it through to the totals, since the tests below break single figures
    // on purpose.
    sample::Invoice invoice;
    invoice.lines = {{u"コピー用紙 A4"_s, 10, u"550"_s, u"5500"_s, u"S"_s, u"10"_s},
                     {u"お茶（軽減税率）"_s, 3, u"1234"_s, u"3702"_s, u"AA"_s, u"8"_s}};
    // The leading flag tells a charge (true) from an allowance (false). Each enters the taxable
    // amount of its own rate: 5500 + 500 = 6000 at 10 %, and 3702 − 200 = 3502 at 8 %.
    invoice.allowancesCharges = {{true, u"500"_s, u"配送料"_s, u"S"_s, u"10"_s}, {false, u"200"_s, u"値引き"_s, u"AA"_s, u"8"_s}};
    invoice.taxParts = {{u"S"_s, u"10"_s, u"6000"_s, u"600"_s}, {u"AA"_s, u"8"_s, u"3502"_s, u"280"_s}}; // 280.16 down
    invoice.taxTotal = u"880"_s;
    invoice.lineExtension = u"9202"_s;
    invoice.allowanceTotal = u"200"_s;
    invoice.chargeTotal = u"500"_s;
    invoice.taxExclusive = u"9502"_s;
    invoice.taxInclusive = u"10382"_s;
    invoice.payable = u"10382"_s;
    return invoice;
}

// A month's deliveries billed at once, each line naming its delivery note and day.
sample::Invoice monthOfDeliveries()
{
    // Only the lines are filled in. The caller adds tax parts and totals to match 12000 + 8001 =
    // 20001, whose tax of 2000.1 is rounded down to 2000.
    sample::Invoice month;
    month.lines = {{u"コピー用紙"_s, 1, u"12000"_s, u"12000"_s, u"S"_s, u"10"_s, u"DN-1203"_s, u"2026-12-03"_s},
                   {u"トナー"_s, 1, u"8001"_s, u"8001"_s, u"S"_s, u"10"_s, u"DN-1217"_s, u"2026-12-17"_s}};
    return month;
}

} // namespace

class EInvoicesTest : public QObject
{
    Q_OBJECT

    std::optional<test::TestDataRoot> root;
    // Holds the files the tests write and is deleted with the test object. Tests reuse names such
    // as invoice.xml, each write replacing the bytes of the one before.
    QTemporaryDir files;

    // Ends the whole run through qFatal when writing fails, as QVERIFY returns no value and so
    // cannot be used in a function that returns a path. The file is closed on leaving, before the
    // caller reads it.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Reads with default limits and a reader made afresh for each call, so nothing carries over
    // from one test row to the next.
    static EInvoice read(const QString &path)
    {
        return DocumentReader(ReadingLimits(), [] { return false; }).invoice(path);
    }

private Q_SLOTS:
    // Runs once, so all tests here share one data root, which lasts until the test object is
    // destroyed.
    void initTestCase()
    {
        test::useProgramIdentity();
        root.emplace();
    }

    // Each invoice registered with exactly what its XML states, and its own figures found right.
    void anInvoiceIsTakenAsItStands_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<qint64>("amount"); // -1: none suggested
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("remarks");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("entry"); // how the amount box was filled where it cannot take the amount as stated

        QTest::newRow("two rates, an allowance and a charge")
            << sample::xml(twoRates()) << QDate(2027, 1, 4) << qint64(10382) << u"株式会社山田商事"_s << u"T7000012050002"_s
            << u"請求書"_s << QString();

        // The amount box takes yen, so an invoice in dollars yields no amount (-1). The payable
        // goes into the remarks instead, and the entry note tells the user so, quoting the tax in
        // yen from the separate 4508 figure. The sums still hold in dollars: 2 × 150.25 = 300.50,
        // and with 30.05 tax 330.55.
        sample::Invoice dollars;
        dollars.currency = u"USD"_s;
        dollars.taxCurrency = u"JPY"_s;
        dollars.lines = {{u"Consulting"_s, 2, u"150.25"_s, u"300.50"_s}};
        dollars.taxParts = {{u"S"_s, u"10"_s, u"300.50"_s, u"30.05"_s}};
        dollars.taxTotal = u"30.05"_s;
        dollars.taxInTaxCurrency = u"4508"_s;
        dollars.lineExtension = dollars.taxExclusive = u"300.50"_s;
        dollars.taxInclusive = dollars.payable = u"330.55"_s;
        QTest::newRow("a foreign currency with the tax in yen")
            << sample::xml(dollars) << QDate(2027, 1, 4) << qint64(-1) << u"株式会社山田商事"_s << u"T7000012050002 USD 330.55"_s
            << u"請求書"_s << u"この請求書は USD 建てです。金額の欄には円での額を入れてください（請求書の支払額 USD 330.55 は備考に入れました。消費税額は円で 4,508円）。"_s;

        // The yen already paid is taken off after tax: 20001 + 2000 = 22001, less 1 is 22000, and
        // that payable is the amount suggested. The expected date is both the issue date and the
        // end of the billing period.
        sample::Invoice month;
        month.number = u"MONTH-2026-12"_s;
        month.issueDate = u"2026-12-31"_s;
        month.periodStart = u"2026-12-01"_s;
        month.periodEnd = u"2026-12-31"_s;
        month.lines = monthOfDeliveries().lines;
        month.taxParts = {{u"S"_s, u"10"_s, u"20001"_s, u"2000"_s}};
        month.taxTotal = u"2000"_s;
        month.lineExtension = month.taxExclusive = u"20001"_s;
        month.taxInclusive = u"22001"_s;
        month.prepaid = u"1"_s;
        month.payable = u"22000"_s;
        QTest::newRow("a month of delivery notes summarised, with a prepaid yen")
            << sample::xml(month) << QDate(2026, 12, 31) << qint64(22000) << u"株式会社山田商事"_s << u"T7000012050002"_s
            << u"請求書"_s << QString();

        // Prices quoted with the tax in them: each rate's tax is the one within its total, 1,000 yen at
        // 10 % holding 90 yen (90.9 rounded down), where 10 % of the 910 yen left would be 91.
        sample::Invoice included;
        included.note = u"価格は税込です"_s;
        included.lines = {{u"作業代（税込 1,000円）"_s, 1, u"910"_s, u"910"_s}, {u"弁当（税込 500円）"_s, 1, u"463"_s, u"463"_s, u"AA"_s, u"8"_s}};
        // Only the 10 % part tells the two ways of reckoning apart. At 8 %, 500 × 8 / 108 and 8 %
        // of 463 both come to 37 once rounded down, whereas 10 % gives 90 or 91. The row expects
        // no finding for 90.
        included.taxParts = {{u"S"_s, u"10"_s, u"910"_s, u"90"_s}, {u"AA"_s, u"8"_s, u"463"_s, u"37"_s}};
        included.taxTotal = u"127"_s;
        included.lineExtension = included.taxExclusive = u"1373"_s;
        included.taxInclusive = included.payable = u"1500"_s;
        QTest::newRow("prices with the tax included")
            << sample::xml(included) << QDate(2027, 1, 4) << qint64(1500) << u"株式会社山田商事"_s << u"T7000012050002"_s << u"請求書"_s << QString();

        // Figures stay those of twoRates; only type code 384 and the reference to the earlier
        // invoice differ. The code changes the kind's wording and adds 訂正 to the remarks, while
        // the amount is still the full 10382.
        sample::Invoice corrected = twoRates();
        corrected.typeCode = u"384"_s;
        corrected.billingReference = u"INV-2026-0999"_s;
        QTest::newRow("a corrected invoice")
            << sample::xml(corrected) << QDate(2027, 1, 4) << qint64(10382) << u"株式会社山田商事"_s << u"T7000012050002 訂正"_s
            << u"訂正請求書"_s << QString();

        // A credit note states its amounts as positive figures, and 1210 is suggested without a
        // minus sign. What marks it as money going back is the word in the remarks, which the
        // entry note points out to the user.
        sample::Invoice credit;
        credit.creditNote = true;
        credit.typeCode = u"381"_s;
        credit.lines = {{u"返品 コピー用紙"_s, 2, u"550"_s, u"1100"_s}};
        credit.taxParts = {{u"S"_s, u"10"_s, u"1100"_s, u"110"_s}};
        credit.taxTotal = u"110"_s;
        credit.lineExtension = credit.taxExclusive = u"1100"_s;
        credit.taxInclusive = credit.payable = u"1210"_s;
        QTest::newRow("a credit note")
            << sample::xml(credit) << QDate(2027, 1, 4) << qint64(1210) << u"株式会社山田商事"_s << u"T7000012050002 返品・値引き"_s
            << u"クレジットノート（返品・値引き）"_s << u"返品・値引きの額を金額の欄に入れ、備考に「返品・値引き」と入れました。"_s;
    }

    // Takes each row through the whole path: XML written to disk, read as an invoice, checked for
    // findings, then turned into suggestions for the entry form. The same file is also read as an
    // ordinary document, since both readings have to work on it.
    void anInvoiceIsTakenAsItStands()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QDate, date);
        QFETCH(qint64, amount);
        QFETCH(QString, supplier);
        QFETCH(QString, remarks);
        QFETCH(QString, kind);
        QFETCH(QString, entry);
        const QString path = write(u"invoice.xml"_s, xml);
        const EInvoice invoice = read(path);
        // Checked before anything else, so that a refused file shows the reader's own reason
        // instead of a string of mismatched fields.
        QVERIFY2(invoice.read(), qPrintable(invoice.failure));
        QCOMPARE(invoice.kindText(), kind);
        // The text the store keeps for "本文", as for any document.
        const ReadDocument text = DocumentReader(ReadingLimits(), [] { return false; }).read(path);
        QVERIFY(text.text.contains(supplier) && text.text.contains(invoice.number));
        QCOMPARE(eInvoiceFindings(invoice), QStringList());
        const DocumentSuggestions suggested = DocumentSuggestions::fromEInvoice(invoice);
        QCOMPARE(suggested.source, u"電子インボイス"_s);
        QCOMPARE(suggested.tradingDate, std::optional(date));
        // An absent amount becomes -1, the value the rows use for "none suggested"; no row expects
        // a real amount of -1.
        QCOMPARE(suggested.amount.value_or(-1), amount);
        QCOMPARE(suggested.supplier, std::optional(supplier));
        QCOMPARE(suggested.remarks, std::optional(remarks));
        QCOMPARE(suggested.registrationNumber, std::optional(u"T7000012050002"_s));
        QCOMPARE(suggested.entryNote, entry);
    }

    // A summarised invoice keeps which delivery note and day each line bills.
    void aSummarisedInvoiceNamesItsDeliveryNotes()
    {
        // Completes the two lines with totals but no prepaid yen, so the payable equals the
        // tax-inclusive 22001.
        sample::Invoice month = monthOfDeliveries();
        month.taxParts = {{u"S"_s, u"10"_s, u"20001"_s, u"2000"_s}};
        month.taxTotal = u"2000"_s;
        month.lineExtension = month.taxExclusive = u"20001"_s;
        month.taxInclusive = month.payable = u"22001"_s;
        const EInvoice invoice = read(write(u"month.xml"_s, sample::xml(month)));
        QVERIFY2(invoice.read(), qPrintable(invoice.failure));
        // The count comes first because QCOMPARE leaves the test on a mismatch, and at(1) below
        // needs a second line to exist.
        QCOMPARE(invoice.lines.size(), 2);
        QCOMPARE(invoice.lines.at(1).deliveryNotes, QStringList {u"DN-1217"_s});
        // The sample gives one delivery day per line, which has to come back as a period that
        // starts and ends on that day.
        QCOMPARE(invoice.lines.at(1).periodStart, QDate(2026, 12, 17));
        QCOMPARE(invoice.lines.at(1).periodEnd, QDate(2026, 12, 17));
        QCOMPARE(eInvoiceFindings(invoice), QStringList());
    }

    // Figures that do not add up are said, each in its words; the invoice is still read.
    void figuresThatDoNotAddUpAreSaid_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("finding");
        // Tax total and payable are raised by the same 10 yen (9502 + 890 = 10392), so the sums
        // still agree with one another. What is left to find is the rate's own tax, 610 where 10 %
        // of 6000 is 600.
        sample::Invoice tax = twoRates();
        tax.taxParts[0].tax = u"610"_s;
        tax.taxTotal = u"890"_s;
        tax.taxInclusive = tax.payable = u"10392"_s;
        QTest::newRow("a rate's tax") << sample::xml(tax) << u"税率10%の消費税額が明細から計算した額と違います（請求書 610円、計算 600円）"_s;
        // Only the stated total changes, so it disagrees with 5500 + 3702 = 9202. It no longer
        // fits the amount before tax either, as 9200 − 200 + 500 is 9500 and not 9502.
        sample::Invoice lines = twoRates();
        lines.lineExtension = u"9200"_s;
        QTest::newRow("the lines' total") << sample::xml(lines) << u"明細合計額（9,200円）が明細の金額の合計（9,202円）と違います"_s;
        sample::Invoice payable = twoRates();
        payable.payable = u"10000"_s;
        QTest::newRow("the amount to pay") << sample::xml(payable) << u"支払額（10,000円）が税込合計から前払額を引いた額（10,382円）と違います"_s;
        sample::Invoice number = twoRates();
        number.sellerNumber = u"T123"_s;
        QTest::newRow("the registration number") << sample::xml(number) << u"売り手の登録番号「T123」は「T」と13桁の数字ではありません"_s;
        sample::Invoice missing = twoRates();
        missing.number.clear();
        QTest::newRow("a mandatory field") << sample::xml(missing) << u"必須の項目がありません：請求書番号"_s;
        // A thousands separator makes the text no amount at all. The finding quotes it as written
        // instead of reading it as 1000 or 1.
        sample::Invoice word = twoRates();
        word.payable = u"1,000"_s;
        QTest::newRow("an amount that is no number") << sample::xml(word) << u"支払額「1,000」は金額ではありません"_s;
    }

    void figuresThatDoNotAddUpAreSaid()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, finding);
        const EInvoice invoice = read(write(u"invoice.xml"_s, xml));
        QVERIFY2(invoice.read(), qPrintable(invoice.failure));
        // Looks for the expected sentence among all findings and not for it alone, because one
        // wrong figure can upset several sums at once.
        const QStringList findings = eInvoiceFindings(invoice);
        QVERIFY2(findings.contains(finding), qPrintable(findings.join(u" / "_s)));
    }

    // Hostile or foreign XML: refused with why, nothing fetched or read beyond the file.
    void hostileXmlIsRefused_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("why");
        const QByteArray ubl = sample::xml(twoRates());
        // Cuts off whatever precedes the root element, so that the rows can put their own XML
        // declaration and DOCTYPE in front. A second declaration further down would make the file
        // malformed for another reason than the one under test.
        const QByteArray body = ubl.mid(ubl.indexOf("<Invoice"));
        // The replacement works on a copy, as QByteArray::replace changes its object and the next
        // row needs the body untouched.
        QTest::newRow("an external entity naming a local file")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE Invoice [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n"
                   + QByteArray(body).replace("<cbc:Note>", "<cbc:Note>&secret;")
            << u"DTD"_s;
        // The entity is declared but never used in the body, so the DTD alone has to be enough for
        // the refusal.
        QTest::newRow("an external entity naming a URL")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE Invoice [<!ENTITY remote SYSTEM \"http://127.0.0.1:9/x\">]>\n" + body << u"DTD"_s;
        // Each level is ten references to the one below: lol1 is ten times lol, lol2 a hundred,
        // and lol9 a thousand million. A file of about a kilobyte would expand to some 3 GB, hence
        // the refusal at the DTD, before any expansion.
        QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\">";
        for (int level = 1; level < 10; ++level)
            laughs += "<!ENTITY lol" + QByteArray::number(level) + " \"" + QByteArray("&lol" + (level > 1 ? QByteArray::number(level - 1) : QByteArray()) + ";").repeated(10) + "\">";
        laughs += "]>\n<lolz>&lol9;</lolz>";
        QTest::newRow("a billion laughs") << laughs << u"DTD"_s;
        // One opening tag plus 100,000 more are matched by 100,001 closing tags. The XML is
        // therefore well formed, and depth is the one reason left to refuse it.
        QTest::newRow("nesting 100,000 deep") << "<a>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100001)
                                              << u"入れ子が深すぎます"_s;
        QTest::newRow("a text node past the limit") << "<Invoice>" + QByteArray(200 * 1024, 'x') + "</Invoice>" << u"長すぎます"_s;
        QTest::newRow("not UBL") << QByteArray("<?xml version=\"1.0\"?><html><body>請求書</body></html>") << u"UBL の請求書"_s;
        // XML predefines only five entities (lt, gt, amp, apos and quot). The HTML name nbsp is an
        // error without a declaration.
        QTest::newRow("an undeclared entity") << QByteArray("<Invoice>&nbsp;</Invoice>") << u"XML"_s;
        QTest::newRow("no XML at all") << QByteArray("%PDF-1.4 not xml") << u"XML として読めません"_s;
    }

    void hostileXmlIsRefused()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, why);
        const EInvoice invoice = read(write(u"hostile.xml"_s, xml));
        QCOMPARE(invoice.result, ReadDocument::Result::unreadable);
        QVERIFY2(invoice.failure.contains(why), qPrintable(invoice.failure));
        // A line beginning with "root:" is typical of the password file named in the first row.
        // Finding it in the message would mean that the entity had been followed and its contents
        // shown.
        QVERIFY(!invoice.failure.contains(u"root:"_s));
    }

    // A file past the size limit is not read at all (here 1 GB, sparse).
    void aHugeFileIsNotRead()
    {
        const QString path = files.filePath(u"huge.xml"_s);
        QFile file(path);
        // Starts like an invoice, so the opening bytes give no ground for refusal. Growing the
        // file with resize avoids writing a gigabyte out, and the expected message speaks of the
        // size in MB.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("<Invoice>") > 0 && file.resize(1024LL * 1024 * 1024));
        file.close();
        const EInvoice invoice = read(path);
        QCOMPARE(invoice.result, ReadDocument::Result::unreadable);
        QVERIFY2(invoice.failure.contains(u"MB を超えています"_s), qPrintable(invoice.failure));
    }

    // An e-invoice attached to a mail is one of its documents, known by its content; other XML is not.
    void anAttachedEInvoiceIsADocumentOfTheMail()
    {
        using namespace test::mail;
        // The invoice travels under a neutral type and the name inv.dat, so only its content can
        // give it away. The catalog is the reverse case: declared as XML and named .xml, yet no
        // invoice. Both stay in the list of attachments, but the catalog's kind is empty.
        const QByteArray invoice = sample::xml(twoRates());
        const QByteArray mail = message("From: billing@example.jp\r\nSubject: e-invoice\r\n",
                                        multipart("mixed", {textPart("See the attached invoice.", "text/plain"),
                                                            attachment(invoice, "Content-Type: application/octet-stream; name=\"inv.dat\"\r\n"
                                                                                "Content-Disposition: attachment; filename=\"inv.dat\"\r\n"),
                                                            attachment("<?xml version=\"1.0\"?><catalog/>", "Content-Type: text/xml; name=\"c.xml\"\r\n"
                                                                                "Content-Disposition: attachment; filename=\"c.xml\"\r\n")},
                                                  "b1"));
        const SavedMail read = DocumentReader(ReadingLimits(), [] { return false; }).mail(write(u"mail.eml"_s, mail), true);
        QVERIFY2(read.read(), qPrintable(read.failure));
        QCOMPARE(read.attachments.size(), 2);
        QCOMPARE(read.attachments.at(0).kind, u"xml"_s);
        // The bytes have to survive the mail unchanged, since they are what would be kept as the
        // document.
        QCOMPARE(read.attachments.at(0).bytes, invoice);
        QCOMPARE(read.attachments.at(1).kind, QString());
    }

    // Amounts as invoices write them, exactly.
    void amountsAreExact()
    {
        // Amounts are whole numbers of ten-thousandths, which avoids binary fractions: 1.2345 is
        // 12345 and −0.5 is −5000. Four decimals is the finest step.
        QCOMPARE(InvoiceAmount::parse(u"12345"_s), std::optional<qint64>(123450000));
        QCOMPARE(InvoiceAmount::parse(u"-0.5"_s), std::optional<qint64>(-5000));
        QCOMPARE(InvoiceAmount::parse(u"1.2345"_s), std::optional<qint64>(12345));
        // A fifth decimal is refused, not rounded. So are exponents, separators, a point with no
        // digit after it, empty text and full-width digits. The 15-digit number would still fit
        // qint64 after scaling, so its refusal is a limit on size and not an overflow.
        for (const QString &wrong : {u"1,000"_s, u"1.23456"_s, u"1e3"_s, u""_s, u"."_s, u"1."_s, u"123456789012345"_s, u"１００"_s})
            QVERIFY2(!InvoiceAmount::parse(wrong), qPrintable(wrong));
        // Trailing zeros are dropped when shown, 123456000 becoming 12,345.6. Yen puts its sign
        // after the figure, dollars the code before it. The outer parentheses keep the commas in
        // the braces from splitting the macro's arguments.
        QCOMPARE((InvoiceAmount {123456000, u"JPY"_s, true}.text()), u"12,345.6円"_s);
        QCOMPARE((InvoiceAmount {3305500, u"USD"_s, true}.text()), u"USD 330.55"_s);
    }
};

} // namespace hozonix

// Runs the tests on a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(hozonix::EInvoicesTest)
#include "tst_e_invoices.moc"
