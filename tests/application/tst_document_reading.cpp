/*
 * Checks the way from a document to the values suggested for it: a reader turns a PDF or a picture
 * into text, and a suggestion step picks the date, amount, supplier and registration number out of
 * that text. Some tests feed literal texts straight to the suggestion step, while others write
 * files to temporary folders and read them back. The tests of the service store documents in a
 * test data root, record a text for them, and then ask for suppliers by number or search the
 * contents. Stored files must be registered before their text can be recorded. The calendar is
 * held fixed for the whole run, because the dates suggested depend on the current day.
 */
#include "application/services/file_data/file_data_service.h"
#include "application/services/reading/document_reading_service.h"
#include "application/services/reading/document_suggestions.h"
#include "application/services/reading/document_text.h"
#include "application/services/reading/document_reader.h"
#include "application/services/reading/supplier_clues.h"
#include "domain/providers/document_types_list.h"
#include "infrastructure/database/connection_registry.h"
#include "invoice_set/invoice_set.h"
#include "shop_set/shop_set.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/clock.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

const std::atomic_bool running = false;

// Makes a new reader for each call, so nothing carries over from one read to the next. Tests of
// the limits start from the defaults and change one field, which leaves the other limits as they
// are in ordinary reads.
ReadDocument readFile(const QString &path, ReadingLimits limits = {})
{
    return DocumentReader(limits, running).read(path);
}

QString writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // write() returns the number of bytes taken or -1, so one comparison catches both an error and
    // a short write. Empty content passes, as 0 equals 0, which the empty picture case needs. The
    // helper returns a value and so cannot use QVERIFY, which returns nothing; qFatal ends the
    // whole run instead.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A PDF whose content is locked by the standard security handler with a password it does not give.
QByteArray encryptedPdf()
{
    // The trailer's /Encrypt entry is what marks the file as locked. There is no cross-reference
    // table, so a PDF library has to find the objects by scanning the file.
    return "%PDF-1.4\n"
           "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
           "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
           "4 0 obj << /Filter /Standard /V 1 /R 2 /P -4\n"
           " /O <6fd1c39a0e54d1a1d5b2bc2a7c11a0a5ea5f0c7c1d9b4f3c8e2a6d0b9c4e7f12>\n"
           " /U <1c2b3a4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f708192a3b4c5d6e7f809> >> endobj\n"
           "trailer << /Root 1 0 R /Encrypt 4 0 R /Size 5\n"
           " /ID [<0123456789abcdef0123456789abcdef><0123456789abcdef0123456789abcdef>] >>\n"
           "%%EOF\n";
}

QByteArray bigEndian(quint32 value)
{
    const quint32 big = qToBigEndian(value);
    // The length is given because small values begin with zero bytes, at which a plain C string
    // would end: 20000 is 0x4E20 and is stored as 00 00 4E 20.
    return QByteArray(reinterpret_cast<const char *>(&big), 4);
}

// The length field counts the data alone, while the checksum covers the type and the data but not
// the length. For the empty IEND chunk the length is 0 and the checksum is taken over the four
// letters of the type.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray body = type + data;
    return bigEndian(quint32(data.size())) + body
        + bigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
}

// A PNG that says it is `side` x `side` pixels: all a reader sees before it decodes the pixels.
QByteArray pngOfSize(quint32 side)
{
    // Two sizes of 4 bytes and the 5 bytes after them make the 13 that a PNG header must have. The
    // explicit 5 is needed because the literal holds zero bytes.
    const QByteArray header = bigEndian(side) + bigEndian(side) + QByteArray("\x08\x02\x00\x00\x00", 5);
    // With no pixel data at all the file is 57 bytes long (8 + 25 + 12 + 12), yet with a side of
    // 20000 it claims 400,000,000 pixels.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", {}) + pngChunk("IEND", {});
}

} // namespace

// Qt Test finds the slots by name: one ending in _data fills the table for the slot of the same
// name, which then runs once for each row. The names and types in QFETCH must match the columns
// added there. Slots build their own folders and data roots, so that they do not lean on what an
// earlier one left behind.
class TestDocumentReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The reading sets' documents are dated in the years before this was written; dates more than ten
    // years back are not suggested, so the calendar is held where the sets are recent.
    void initTestCase() { Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 0))); }
    // The fixed time is set through a static call, so it would outlast this object if it were not
    // undone here.
    void cleanupTestCase() { Clock::setFixed(std::nullopt); }

    void suggestions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("registration");
        const QString none;
        // The first company is followed by 御中, which marks an addressee, so the second is the
        // supplier. The due date also comes first in the text, so taking the first date found
        // would fail. The amounts agree: 100,000 + 10,000 = 110,000.
        QTest::newRow("invoice: the issue date, not the due date; the billed amount, not the tax")
            << u"請求書\n株式会社ひかり商会 御中\nお支払期限 2024年2月29日\n請求日 2024年1月13日\n"
               "株式会社山田商事\n〒100-0005 東京都千代田区\n登録番号 T1234567890123\n"
               "ご請求金額 ¥110,000-\n小計 100,000\n消費税(10%) 10,000\n合計 ¥110,000"_s
            << QDate(2024, 1, 13) << qint64(110000) << u"株式会社山田商事"_s << u"T1234567890123"_s;
        // Reiwa 1 is 2019, so year 6 is 2024.
        QTest::newRow("era dates and yen written after the amount")
            << u"発行日 令和6年1月13日\n有限会社佐藤工務店\nTEL 03-1234-5678\n合計金額 12,000円 (税込)\n"
               "消費税 1,090円"_s
            << QDate(2024, 1, 13) << qint64(12000) << u"有限会社佐藤工務店"_s << none;
        // 300 + 30 = 330, and 1,000 - 330 = 670. The largest amount is the money handed over, so
        // the largest cannot simply be taken as the total.
        QTest::newRow("register receipt: short era date, change and tendered amounts")
            << u"(株)みどり文具\n駅前店 TEL 03-9876-5432\nR6.1.13 14:25\nボールペン ¥300\n小計 ¥300\n"
               "(10%対象 消費税 ¥30)\n合計 ¥330\nお預り ¥1,000\nお釣 ¥670"_s
            << QDate(2024, 1, 13) << qint64(330) << u"(株)みどり文具"_s << none;
        // The labels come first and the amounts follow in a block, so no amount stands beside its
        // label. 10,000 - 1,427 = 8,573, a figure that is also in the list.
        QTest::newRow("register receipt read in columns: the total is what was paid less the change")
            << u"株式会社サクラ電機\nTEL 03-9876-5432\nR6.1.13 14:25\n小計\n合計\nお預り\nお釣\n"
               "¥7,794\n¥8,573\n¥10,000\n¥1,427"_s
            << QDate(2024, 1, 13) << qint64(8573) << u"株式会社サクラ電機"_s << none;
        // The two dates of the contract period come before the date of the receipt and must both
        // be passed over.
        QTest::newRow("full-width digits, a slash date and a period")
            << u"領収書\n契約期間 2023/04/01～2024/03/31\n２０２４／０１／１３\n金額 ￥５，５００－\n"
               "上記正に領収いたしました"_s
            << QDate(2024, 1, 13) << qint64(5500) << none << none;
        // The amount must come out as 74,190, not as 74 or 190, and the supplier's name without
        // the spaces between its characters.
        QTest::newRow("OCR slips: spaced characters, a spaced comma, a look-alike of 令")
            << u"株 式 会 社 東 和 印 刷\n〒100-0005\n発行日 信和6年1月13日\n合計金額 74, 190円"_s
            << QDate(2024, 1, 13) << qint64(74190) << u"株式会社東和印刷"_s << none;
        QTest::newRow("order and delivery dates beside the issue date")
            << u"注文日 2024年1月2日\n納品日 2024年1月20日\n発行日 2024年1月24日\n合計 ¥5,500"_s
            << QDate(2024, 1, 24) << qint64(5500) << none << none;
        // Together with the row above this fixes the ranking: an issue date wins over a delivery
        // date, and a delivery date over an order date.
        QTest::newRow("a delivery note dated by its delivery, not its order")
            << u"納品書\n納品日 2024年1月20日\nご注文日 2024年1月2日\n合計 ¥5,500"_s
            << QDate(2024, 1, 20) << qint64(5500) << none << none;
        // Both dates carry good labels, so their distance from the fixed day in December 2026 is
        // what rules them out. The amount would fit in a qint64, so it is refused for its size and
        // not because it overflows.
        QTest::newRow("no date far ahead or long past, no amount beyond the box")
            << u"発行日 2099年1月1日\n領収日 2001年1月13日\n合計 ¥99,999,999,999"_s
            << QDate() << qint64(0) << none << none;
        // The shop and its branch are joined without the space that stands between them in the
        // text.
        QTest::newRow("a shop without a company word, its branch beside it")
            << u"喫茶ひまわり 駅前店\nR6.1.13 12:05\nブレンド ¥450\n合計 ¥450\nありがとうございました"_s
            << QDate(2024, 1, 13) << qint64(450) << u"喫茶ひまわり駅前店"_s << none;
        QTest::newRow("a sole trader named by the details below, the addressee by the word on its own line")
            << u"請求書\n山本花子\n様\n2024年1月13日\n田中一郎\n〒150-0001 東京都渋谷区神宮前1-2-3\n"
               "TEL 03-1111-2222\nご請求金額 ¥33,000"_s
            << QDate(2024, 1, 13) << qint64(33000) << u"田中一郎"_s << none;
        // 1,500 + 40 + 100 = 1,640, which picks out the first of the two unlabelled amounts
        // although the second is larger.
        QTest::newRow("a total that OCR left without its label is the subtotal plus the taxes")
            << u"文具の寿堂\n2024/01/13\n小計 ¥1,500\n8%対象 消費税 ¥40\n10%対象 消費税 ¥100\n¥1,640\n¥2,000"_s
            << QDate(2024, 1, 13) << qint64(1640) << u"文具の寿堂"_s << none;
        // 1,000 + 100 = 1,100. Adding the 91 that is already included would give 1,191, an amount
        // that is not on the page.
        QTest::newRow("a receipt form's breakdown: the amount before tax plus the tax, tax included adds nothing")
            << u"領収書\n2024年1月13日\n¥1,100-\n内訳 税抜金額 ¥1,000 消費税額 ¥100\n(内消費税 ¥91)"_s
            << QDate(2024, 1, 13) << qint64(1100) << none << none;
        QTest::newRow("titles, labels, addresses and greetings are no supplier")
            << u"領収書\n東京都千代田区丸の内\nTEL 03-1234-5678\nお買上げありがとうございます"_s
            << QDate() << qint64(0) << none << none;
        QString statement = u"取引明細\n"_s;
        // The rows run from 1,100 on the 1st to 22,000 on the 20th, so no date or amount repeats
        // and none stands out.
        for (int day = 1; day <= 20; ++day)
            statement += u"2024/01/%1 ご利用 ¥%2\n"_s.arg(day).arg(day * 1100);
        QTest::newRow("twenty dates and amounts, none labelled: nothing is sure")
            << statement << QDate() << qint64(0) << none << none;
        // The underscore is there because "register" is a reserved word in C++.
        QString register_ = u"喫茶ひまわり\n2024/01/13\n"_s;
        // The items run from 10 to 1,000 and add up to 10 x 5,050 = 50,500, the total in the last
        // line.
        for (int item = 1; item <= 100; ++item)
            register_ += u"品目%1 ¥%2\n"_s.arg(item).arg(item * 10);
        QTest::newRow("a hundred amounts under a total")
            << register_ + u"合計 ¥50,500"_s << QDate(2024, 1, 13) << qint64(50500) << u"喫茶ひまわり"_s << none;
        // This company has the address and telephone number that would otherwise speak for a
        // supplier, so 御中 on the line below its name has to outweigh them.
        QTest::newRow("an addressee block with an address and a telephone number is still the addressee")
            << u"請求書\n株式会社ひかり商会\n御中\n〒100-0001 東京都千代田区千代田1-1\nTEL 03-1111-2222\n合計 ¥1,000"_s
            << QDate() << qint64(1000) << none << none;
        QTest::newRow("nothing to suggest") << u"メモ\n打ち合わせの記録"_s << QDate() << qint64(0) << none << none;
    }

    void suggestions()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(qint64, amount);
        QFETCH(QString, supplier);
        QFETCH(QString, registration);
        // The empty list means that no supplier is remembered, so the name has to come from the
        // page itself.
        const DocumentSuggestions suggested = DocumentSuggestions::fromText(text, {});
        // A missing suggestion is compared as a null date, 0 or an empty string, which is how the
        // table writes "none". The table therefore cannot tell a missing amount from a suggested
        // amount of 0.
        QCOMPARE(suggested.tradingDate.value_or(QDate()), date);
        QCOMPARE(suggested.amount.value_or(0), amount);
        QCOMPARE(suggested.supplier.value_or(QString()), supplier);
        QCOMPARE(suggested.registrationNumber.value_or(QString()), registration);
    }

    // A remembered supplier found in the text wins over the company names the page shows, whatever
    // width it was typed in.
    void aRememberedSupplierComesFirst()
    {
        const QString text = u"株式会社ひかり商会 御中\nABC商事 御中\n株式会社山田商事\nTEL 03-1234-5678"_s;
        // ABC商事 is marked as an addressee here and still wins, since it is remembered. The
        // suggestion has the full-width spelling of the list, not the half-width one of the page.
        QCOMPARE(DocumentSuggestions::fromText(text, { u"ＡＢＣ商事"_s, u"無関係"_s }).supplier, u"ＡＢＣ商事"_s);
        // With no remembered name on the page the usual rules apply again: two of the companies
        // are followed by 御中, so the third is taken.
        QCOMPARE(DocumentSuggestions::fromText(text, { u"無関係"_s }).supplier, u"株式会社山田商事"_s);
    }

    // OCR's slips in a remembered name (look-alike characters, a small kana, a dropped first kana,
    // letters before it) still find it, and its remembered spelling is suggested; a name whose own
    // part is short takes no slip, so that a neighbour's name is not taken for it.
    void aRememberedSupplierSurvivesOcrSlips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("supplier");
        // The page has the katakana エ where the name has the kanji 工, so the two strings differ
        // though they look alike.
        QTest::newRow("エ for 工") << u"有限会社佐藤エ務店\nTEL 03-1234-5678"_s << u"有限会社佐藤工務店"_s
                                  << u"有限会社佐藤工務店"_s;
        QTest::newRow("a small ュ") << u"ュニオン商事\n合計 ¥500"_s << u"ユニオン商事"_s << u"ユニオン商事"_s;
        QTest::newRow("the first kana dropped") << u"株式会社かり文具センター\n〒100-0005"_s
                                                << u"株式会社ひかり文具センター"_s << u"株式会社ひかり文具センター"_s;
        QTest::newRow("letters before the name") << u"ABみどり書房 駅前店"_s << u"みどり書房"_s << u"みどり書房"_s;
        // Without the company words, 山本商事 and 山田商事 differ in one character, as a slip would. The
        // page's own name must be kept here, or the document would go to the wrong supplier.
        QTest::newRow("a short name's neighbour") << u"株式会社山本商事\nTEL 03-1234-5678"_s << u"株式会社山田商事"_s
                                                  << u"株式会社山本商事"_s;
        // The remembered 寿 is inside the name on the page, but one character is too little to go
        // by, so the full name on the page is suggested.
        QTest::newRow("a one-character name") << u"株式会社寿\n合計 ¥500"_s << u"寿"_s << u"株式会社寿"_s;
    }

    void aRememberedSupplierSurvivesOcrSlips()
    {
        QFETCH(QString, text);
        QFETCH(QString, remembered);
        QFETCH(QString, supplier);
        // The second remembered name fits none of the texts, so a result that merely came from the
        // list would not be enough.
        QCOMPARE(DocumentSuggestions::fromText(text, {remembered, u"無関係の取引先"_s}).supplier.value_or(QString()),
                 supplier);
    }

    // The registration and telephone numbers of a document, in the one form they are remembered in.
    void cluesAreTheRegistrationAndTelephoneNumbers()
    {
        const QString text = u"株式会社山田商事\nTEL ０３-１２３４-５６７８ FAX (03)1234-5679\n携帯 090 1234 5678\n"
                             "登録番号 T1-2345-6789-0123\n合計 ¥11,000\n2024-01-13\n振込先 1234567"_s;
        // The lists are compared in order: the registration number comes first although it stands
        // after the telephone numbers in the text. A fax number gets the same TEL prefix. The
        // amount, the date and the account number after 振込先 must give no clue.
        QCOMPARE(supplier_clues::in(text),
                 QStringList({ u"T1234567890123"_s, u"TEL0312345678"_s, u"TEL0312345679"_s, u"TEL09012345678"_s }));
        QVERIFY(supplier_clues::in(u"メモ 2024/01/13 合計 12,000円"_s).isEmpty());
        // OCR's full stop for a hyphen, and its "1" for the "T" after the label.
        QCOMPARE(supplier_clues::in(u"TEL 03-7009.5863\n登録番号 17994563609312\n合計 1.500"_s),
                 QStringList({ u"T7994563609312"_s, u"TEL0370095863"_s }));
    }

    // The supplier chosen for stored documents is suggested for the next document with the same
    // number, whatever OCR made of the name; a number stored with several suppliers (the
    // customer's own, on everyone's invoices) suggests nothing; the current file's text counts.
    void aSupplierIsLearnedFromTheNumbersOfStoredDocuments()
    {
        // Locals are destroyed in reverse order, so the data root is declared first to outlive the
        // service that works on it.
        TestDataRoot root;
        QTemporaryDir sources;
        DocumentReadingService service;
        // Goes through the steps in the order the service needs: register the document, ask for
        // its current file that is still unread, then record the text against that file. The
        // supplier also serves as the file name, so each call needs a different one.
        const auto store = [&](const QString &supplier, const QString &text) {
            const qint64 id = registerDocument(writeSourceFile(sources.path(), supplier % u".pdf"_s),
                                               { SampleTab { .supplier = supplier } });
            const std::optional<UnreadStoredFile> file = service.unreadCurrentOf(id);
            if (!file || !service.record(*file, { ReadDocument::Result::read, text, {} }))
                qFatal("the text of %s was not recorded", qPrintable(supplier));
            return id;
        };
        // This number goes into both stored documents under different suppliers, which makes it
        // useless as a clue.
        const QString customerPhone = u"ひかり商会 御中 TEL 06-1111-2222"_s;
        store(u"みどり文具"_s, customerPhone % u"\nみどり文具\nTEL 03-1234-5678"_s);
        const qint64 second = store(u"佐藤工務店"_s, customerPhone % u"\n佐藤工務店\n登録番号 T1234567890123"_s);

        // The name is garbled beyond use, so only the numbers can help. The 06 number belongs to
        // two suppliers and drops out, while the 03 number leads to the first document.
        const QString misread = customerPhone % u"\nみビり文真\nTEL 03-1234-5678\n合計 ¥500"_s;
        const std::optional<LearnedSupplier> byPhone = service.learnedSupplier(supplier_clues::in(misread));
        QVERIFY(byPhone);
        QCOMPARE(byPhone->name, u"みどり文具"_s);
        // The list of remembered names is empty, so the supplier must come from the learned one,
        // together with the reason to show for it.
        const DocumentSuggestions suggested = DocumentSuggestions::fromText(misread, {}, byPhone);
        QCOMPARE(suggested.supplier, byPhone->name);
        QCOMPARE(suggested.supplierReason, u"前回この電話番号の文書で選ばれた取引先"_s);

        // The registration number was stored with one supplier only, so it decides even beside a
        // telephone number that was stored with two.
        const std::optional<LearnedSupplier> byNumber
            = service.learnedSupplier(supplier_clues::in(u"T1234567890123\nTEL 06-1111-2222"_s));
        QVERIFY(byNumber);
        QCOMPARE(byNumber->reason, u"前回この登録番号の文書で選ばれた取引先"_s);
        QVERIFY(!service.learnedSupplier(supplier_clues::in(customerPhone)));

        // Once the document's file is replaced, its old text teaches nothing.
        replaceFile(second, writeSourceFile(sources.path(), u"new.pdf"_s));
        // The same number named a supplier a moment ago, through the second document alone. No
        // text has been recorded for the new file, so nothing takes the place of the old one.
        QVERIFY(!service.learnedSupplier(supplier_clues::in(u"T1234567890123"_s)));
    }

    // Texts read before clues were kept give theirs in batches, after which they teach as the others.
    void textsReadBeforeCluesWereKeptGiveTheirsLater()
    {
        TestDataRoot root;
        QTemporaryDir sources;
        // Three documents and batches of two give one full batch, one partial batch and one empty
        // batch below.
        for (int i = 0; i < 3; ++i) {
            const qint64 id = registerDocument(writeSourceFile(sources.path(), u"d%1.pdf"_s.arg(i)),
                                               { SampleTab { .supplier = u"佐藤工務店"_s } });
            DocumentReadingService service;
            QVERIFY(service.record(*service.unreadCurrentOf(id),
                                   { ReadDocument::Result::read, u"佐藤工務店\nTEL 03-1234-5678"_s, {} }));
        }
        // Leaves the documents and their texts in place and removes only what was derived from
        // them, as in a database from before clues were kept.
        executeSql(u"DROP TABLE document_clues; DROP TABLE document_clues_pending"_s);
        // The dropped tables are used again below, so they have to be made anew first. Closing the
        // connections forces the database to be opened again at the next use.
        ConnectionRegistry::instance().closeAll();

        DocumentReadingService service;
        const QStringList clues = supplier_clues::in(u"TEL 03-1234-5678"_s);
        QVERIFY(!service.learnedSupplier(clues));
        // The result is the number of texts handled, at most the number asked for, so 0 tells the
        // caller that none are left.
        QCOMPARE(service.takeCluesOfEarlierTexts(2), 2);
        QCOMPARE(service.takeCluesOfEarlierTexts(2), 1);
        QCOMPARE(service.takeCluesOfEarlierTexts(2), 0);
        QCOMPARE(service.learnedSupplier(clues)->name, u"佐藤工務店"_s);
        // There is one row for each document although all three share one number, and the repeated
        // calls have added no duplicates.
        QCOMPARE(queryInteger(u"SELECT count(*) FROM document_clues"_s), 3);
    }

    void storedTextIsNormalised()
    {
        // Spaces within a line and blank lines go. The radical ⻘ becomes the ordinary 青,
        // half-width letters, digits and hyphen become full-width, the two characters ｶﾞ become
        // the single ガ, and ㈱ is spelt out. The content search below puts its queries through the
        // same function, since text and query can match only in the same form.
        QCOMPARE(document_text::normalized(u"株 式 会 社 ⻘葉  ABC-12\n\n  ｶﾞｽ代 ㈱\r\n"_s),
                 u"株式会社青葉ＡＢＣ－１２\nガス代(株)"_s);
    }

    void aTextPdfGivesItsText()
    {
        QTemporaryDir folder;
        const invoice_set::InvoiceSample sample = invoice_set::samples(1).constFirst();
        const QString path = folder.filePath(u"invoice.pdf"_s);
        invoice_set::writeTextPdf(sample, path);
        const ReadDocument read = readFile(path);
        QCOMPARE(read.result, ReadDocument::Result::read);
        // Canonical form is used only to look for the strings. The suggestions below are made from
        // the text just as the reader gave it.
        const QString text = document_text::canonical(read.text);
        QVERIFY2(text.contains(sample.issuer), qPrintable(text));
        QVERIFY(text.contains(u"請求書"_s) || text.contains(u"請 求 書"_s));
        QVERIFY(text.contains(sample.registrationNumber));
        const DocumentSuggestions suggested = DocumentSuggestions::fromText(read.text, {});
        QCOMPARE(suggested.tradingDate, sample.issued);
        QCOMPARE(suggested.amount, sample.total);
    }

    void aPictureOfAnInvoiceGivesItsDateAmountAndSupplier_data()
    {
        QTest::addColumn<int>("turned");
        // The angle is in degrees, and a positive one turns clockwise in image coordinates.
        QTest::newRow("upright") << 0;
        QTest::newRow("on its side") << 90;
        QTest::newRow("upside down") << 180;
    }

    // OCR of a picture of a known invoice, turned as a scan may lie: a small page, so that the test
    // stays quick.
    void aPictureOfAnInvoiceGivesItsDateAmountAndSupplier()
    {
        QFETCH(int, turned);
        QTemporaryDir folder;
        const invoice_set::InvoiceSample sample = invoice_set::samples(1).constFirst();
        const QString path = folder.filePath(u"scan.png"_s);
        // A turn of 90 degrees swaps the width and height of the picture. PNG loses nothing, so
        // the three rows differ in their rotation alone.
        QVERIFY(invoice_set::cleanPicture(sample, 150).transformed(QTransform().rotate(turned)).save(path));
        const ReadDocument read = readFile(path);
        QCOMPARE(read.result, ReadDocument::Result::read);
        const DocumentSuggestions suggested = DocumentSuggestions::fromText(read.text, {});
        QCOMPARE(suggested.tradingDate, sample.issued);
        QCOMPARE(suggested.amount, sample.total);
        QCOMPARE(suggested.supplier, sample.issuer);
    }

    void documentsOfOtherLayoutsGiveTheirValues_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("photographed");
        // False leaves out the check of the supplier only; the date and the amount are still
        // compared.
        QTest::addColumn<bool>("supplierLegible");
        QTest::newRow("a photographed shop receipt: its amounts stand far right of their labels") << 0 << true << true;
        QTest::newRow("a photographed invoice with order, delivery, issue and due dates and a period")
            << 1 << true << true;
        // The PDF library gives this page's text one character per line; its picture is read instead.
        // The seal hides the end of the issuer's name from OCR.
        QTest::newRow("a landscape PDF with the total beside a table row") << 2 << false << false;
        QTest::newRow("a sole trader's invoice to a shop without a company word") << 3 << false << true;
        QTest::newRow("a receipt form: the total is the amount before tax plus the tax") << 4 << false << true;
    }

    void documentsOfOtherLayoutsGiveTheirValues()
    {
        QFETCH(int, index);
        QFETCH(bool, photographed);
        QFETCH(bool, supplierLegible);
        QTemporaryDir folder;
        // Asks for just enough documents to reach the one wanted: index 2 asks for three and takes
        // the last.
        const shop_set::ShopDocument document = shop_set::documents(index + 1).at(index);
        const QString path = folder.filePath(photographed ? u"photo.jpg"_s : u"document.pdf"_s);
        // JPEG at quality 55 loses detail, so the reader also has to cope with the marks of
        // compression.
        if (photographed)
            QVERIFY(shop_set::photographed(document, 200, quint32(index + 1)).save(path, "JPEG", 55));
        else
            shop_set::writeTextPdf(document, path);
        const ReadDocument read = readFile(path);
        QCOMPARE(read.result, ReadDocument::Result::read);
        const DocumentSuggestions suggested = DocumentSuggestions::fromText(read.text, {});
        // Written with QVERIFY2 so that a failure prints the whole text that was read, which shows
        // whether the reading or the choice of the date went wrong.
        QVERIFY2(suggested.tradingDate == document.issued, qPrintable(read.text));
        QCOMPARE(suggested.amount, document.total);
        if (supplierLegible)
            QCOMPARE(suggested.supplier, document.supplier);
    }

    void badInputsAreMarkedUnreadable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // A count above 0 makes the test write a PDF of that many pages and ignore the content
        // column; 0 writes the content as it is.
        QTest::addColumn<int>("pdfPages");
        QTest::addColumn<QString>("reason");
        QTest::newRow("encrypted PDF") << u"locked.pdf"_s << encryptedPdf() << 0 << u"PDF：パスワードで保護されています"_s;
        // Nothing in the content hints at a PDF, yet the expected message speaks of one, so the
        // name decides how the file is read.
        QTest::newRow("not a PDF") << u"text.pdf"_s << QByteArray("this is plain text") << 0 << u"PDFとして読めません"_s;
        QTest::newRow("empty picture") << u"empty.png"_s << QByteArray() << 0 << u"画像として読めません"_s;
        QTest::newRow("20000 x 20000 picture") << u"huge.png"_s << pngOfSize(20000) << 0 << u"画像が大きすぎます"_s;
        // The message holds both the page count and the limit that the test sets below, so a
        // change to that limit must be made here too.
        QTest::newRow("500 pages") << u"long.pdf"_s << QByteArray() << 500 << u"ページ数（500）が上限（50）"_s;
    }

    void badInputsAreMarkedUnreadable()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, pdfPages);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        if (pdfPages > 0)
            writePdf(path, pdfPages);
        else
            writeFile(path, content);
        ReadingLimits limits;
        // Set here so that the page count row does not depend on the default limit.
        limits.pageLimit = 50;
        const ReadDocument read = readFile(path, limits);
        QCOMPARE(read.result, ReadDocument::Result::unreadable);
        // The reason needs only to be part of the message, which may say more around it.
        QVERIFY2(read.failure.contains(reason), qPrintable(read.failure));
    }

    // A page that the OCR cannot finish in the time allowed is given up.
    void aPageOverTheTimeLimitIsGivenUp()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"scan.png"_s);
        QVERIFY(invoice_set::cleanPicture(invoice_set::samples(1).constFirst(), 150).save(path));
        ReadingLimits limits;
        // The picture is the one that is read without trouble in the upright case above, so the
        // time limit is the only thing that can make it fail.
        limits.pageTimeLimitMs = 1;
        const ReadDocument read = readFile(path, limits);
        QCOMPARE(read.result, ReadDocument::Result::unreadable);
        QVERIFY2(read.failure.contains(u"制限時間"_s), qPrintable(read.failure));
    }

    // The content condition with a date range gives exactly the documents a plain scan of the stored
    // texts finds: short texts (scanned), long ones (through the index), characters that mean
    // something to LIKE or to FTS5, and a replaced file whose old text no longer counts.
    void contentSearchWithDatesEqualsAScanOfTheTexts()
    {
        TestDataRoot root;
        QTemporaryDir sources;
        const QStringList words { u"請求書"_s, u"コピー用紙"_s, u"保守点検"_s, u"割引100%"_s, u"\"特価\""_s,
            u"山田"_s, u"紙"_s, u"abc"_s, u"トナー"_s, u"配送"_s };
        // The fixed seed gives the same texts and dates in each run, so a failure can be repeated.
        QRandomGenerator random(7);
        QHash<qint64, QString> texts;
        QHash<qint64, QDate> dates;
        DocumentReadingService service;
        for (int i = 0; i < 60; ++i) {
            // bounded(120) gives 0 to 119, so the dates run from 1 January to 29 April 2024 and
            // can fall on both sides of the range searched below, February and March.
            const QDate date = QDate(2024, 1, 1).addDays(int(random.bounded(120)));
            const qint64 id = registerDocument(writeSourceFile(sources.path(), u"d%1.pdf"_s.arg(i)),
                                               { SampleTab { .tradingDate = date } });
            QString text;
            for (int w = 0; w < 3; ++w)
                text += words[random.bounded(words.size())] + u' ';
            // Each text is recorded before the next document is registered, so the one just
            // registered is the only file unread and must be the one returned.
            const std::optional<UnreadStoredFile> file = service.nextUnread(0);
            QVERIFY(file && file->electricFileId == id);
            QVERIFY(service.record(*file, { ReadDocument::Result::read, text, {} }));
            texts.insert(id, document_text::normalized(text));
            dates.insert(id, date);
        }
        // A replaced file: only the new file's text counts, once it is read.
        const qint64 replaced = texts.keys().constFirst();
        replaceFile(replaced, writeSourceFile(sources.path(), u"new.pdf"_s));
        // An empty text contains none of the queries, so the scan leaves this document out, as the
        // search must until the new file is read.
        texts[replaced].clear();
        QCOMPARE(service.unreadCount(), 1);

        // The queries include one character that also occurs inside a longer word, a trailing
        // space, a different letter case and a word that no text has, for which both sets must be
        // empty.
        const QStringList queries { u"紙"_s, u"山田"_s, u"コピー用紙"_s, u"保守点検 "_s, u"100%"_s, u"0%"_s,
            u"\"特価"_s, u"ABC"_s, u"ない言葉"_s };
        for (const bool withDates : { true, false }) {
            // Without dates the range is wide enough to hold every document, so the scan below can
            // use one condition for both rounds.
            const QDate from = withDates ? QDate(2024, 2, 1) : QDate(2000, 1, 1);
            const QDate to = withDates ? QDate(2024, 3, 31) : QDate(2100, 1, 1);
            for (const QString &query : queries) {
                const QString normal = document_text::normalized(query);
                NewSearchParameter command { .isTrash = ElectricFileIsTrash(0),
                    .contentText = DocumentContentText(normal) };
                if (withDates) {
                    command.tradingDateFrom = ArchivesTradingDate(QDateTime(from, QTime()));
                    // An invalid QTime becomes midnight in a QDateTime, so the upper bound is the
                    // very start of 31 March. Documents dated that day must still be found, as the
                    // scan counts them in.
                    command.tradingDateTo = ArchivesTradingDate(QDateTime(to, QTime()));
                }
                QSet<qint64> found;
                for (const auto &row : FileDataService().newSearchRequest(command, documentTypesListProvider()).results)
                    found.insert(row.electricFileId.value());
                QSet<qint64> scanned;
                for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
                    if (it.value().contains(normal) && dates[it.key()] >= from && dates[it.key()] <= to)
                        scanned.insert(it.key());
                }
                // Every text contains the empty string, so a query that normalised to nothing
                // would no longer test the search for words.
                QVERIFY2(!normal.isEmpty(), qPrintable(query));
                // Sets compare without regard to order, so only which documents are found matters,
                // not how the search sorts them.
                QCOMPARE(found, scanned);
            }
        }
    }
};

// The class with Q_OBJECT is defined in a source file, so the code that moc generates for it must
// be included here, after the definition, or the program would not link.
QTEST_MAIN(TestDocumentReading)
#include "tst_document_reading.moc"
