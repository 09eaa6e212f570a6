/*
 * Builds mails as raw bytes, saves them as files and checks what the program makes of them. A mail
 * goes from the sample builders through writeMail to a DocumentReader, whose SavedMail is compared
 * with the row's columns; the same path then goes to mail_unpacking::unpack, whose documents are
 * measured against that first reading. One test also takes a mail through the store, from
 * registration over reading and recording to a search. The last test needs no mail: it hands JSON
 * answers straight to MailAnswers. Each row gets a new data root, while the folder of source files
 * is shared by the whole run.
 */
#include "application/intake/mail_unpacking.h"
#include "application/services/reading/document_reader.h"
#include "application/services/reading/mail_answers.h"
#include "application/services/file_data/file_data_service.h"
#include "application/services/reading/document_reading_service.h"
#include "application/services/reading/document_suggestions.h"
#include "application/services/reading/document_text.h"
#include "application/services/reading/saved_mail.h"
#include "domain/providers/document_types_list.h"
#include "utilities/utility_file_access.h"
#include "support/sample_documents.h"
#include "support/sample_mails.h"
#include "support/test_data_root.h"
#include "utilities/data_folders.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Stays false for the whole run. It lives at namespace scope, so it outlasts each reader that is
// handed it.
const std::atomic_bool running = false;

// Returns the content of a real PDF, so that the bytes put into a mail can later be compared with
// what unpacking wrote. The PDF itself stays behind in the folder.
QByteArray pdfBytes(const QString &folder, const QString &name)
{
    return fileContent(writePdf(QDir(folder).filePath(name)));
}

// Encodes a small white picture in memory. The format is the name of a Qt image writer, such as
// "JPG" or "PNG"; a name Qt cannot write would leave the bytes empty.
QByteArray pictureBytes(const char *format)
{
    QImage image(40, 30, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so without the fill the encoded bytes could differ from
    // run to run.
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A file of the same name is replaced, as WriteOnly truncates it. The QFile closes when the
// function returns, so the whole mail is written out before a reader opens the path.
QString writeMail(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // A failed open or a short write ends the whole run, since a cut-off mail would make later
    // checks fail for the wrong reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Builds a new reader with the default limits for each call, so no two rows share a reader object.
SavedMail readMail(const QString &path, bool withFiles = true)
{
    return DocumentReader(ReadingLimits(), running).mail(path, withFiles);
}

// uuencode, as old mail programs wrote attachments.
QByteArray uuencoded(const QByteArray &bytes, const QByteArray &name)
{
    // Turns six bits, 0 to 63, into a printable character by adding 32. Zero would become a space,
    // which mail programs may strip at the end of a line, so it is written as a backtick.
    const auto character = [](int value) { return char(value == 0 ? '`' : value + 32); };
    QByteArray out = "begin 644 " + name + "\r\n";
    // A line carries at most 45 bytes, which become 60 characters after the length character.
    for (qsizetype at = 0; at < bytes.size(); at += 45) {
        const QByteArray line = bytes.mid(at, 45);
        // The first character tells how many bytes the line holds: a full line starts with 'M' (45
        // + 32 = 77), a last line of four bytes with '$' (36).
        out += character(int(line.size()));
        for (qsizetype i = 0; i < line.size(); i += 3) {
            const auto a = quint8(line[i]);
            // A last group short of three bytes is filled with zeros but still gives four
            // characters. The decoder drops the filling by the line's length character.
            const auto b = quint8(i + 1 < line.size() ? line[i + 1] : 0);
            const auto c = quint8(i + 2 < line.size() ? line[i + 2] : 0);
            // Three bytes become four groups of six bits. "Cat" is 0x43 0x61 0x74, giving 16, 54,
            // 5 and 52, written as "0V%T"; the whole line is "#0V%T".
            out += character(a >> 2);
            // The shift is done in int, so bits of the byte already sent in the character before
            // are still there; the mask with 63 cuts them off.
            out += character(((a << 4) | (b >> 4)) & 63);
            out += character(((b << 2) | (c >> 6)) & 63);
            out += character(c & 63);
        }
        out += "\r\n";
    }
    // A line of length zero, the lone backtick, closes the data before "end". Empty input gives
    // just the begin line and this closing.
    return out + "`\r\nend\r\n";
}

// What a row expects of one attachment, in the order in which the mail lists them.
struct ExpectedAttachment
{
    QString name;
    // The kind found from the bytes, not from the name or the declared type: the "a.pdf" that
    // holds a picture is expected as "png". It is empty for the text file notes.txt.
    QString kind;
    // True just for an attachment that came out of a mail inside the mail; rows that leave it out
    // expect false.
    bool forwarded = false;
};

} // namespace

// Lets a test column hold the list. The macro specializes a Qt template, so it has to stand at
// global scope and after the full type.
Q_DECLARE_METATYPE(QList<ExpectedAttachment>)

class TestSavedMails : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    // Kept apart from the data root, so sources survive the change of root between rows. Tests
    // reuse file names here, and each writing replaces the one before.
    QTemporaryDir sources;

private Q_SLOTS:
    // QTest calls this before each row but after the _data function has built the rows, so a _data
    // function can use sources but finds no data root.
    void init() { root.emplace(); }
    void cleanup() { root.reset(); }

    // Mails in the shapes mail programs send: each read with its sender, subject, date and body in
    // Japanese, and its attachments by what their bytes are.
    void readsMailsAsMailProgramsWriteThem_data()
    {
        // Each row streams its values in the order of these columns, and the types must match
        // exactly; that is why empty lists are written out as QStringList {}.
        QTest::addColumn<QByteArray>("mail");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QStringList>("bodyHas");
        QTest::addColumn<QStringList>("bodyHasNot");
        QTest::addColumn<QList<ExpectedAttachment>>("attachments");
        using namespace hozonix::test::mail;
        // Genuine files rather than made-up bytes, since the kind of an attachment is judged by
        // its content.
        const QByteArray pdf = pdfBytes(sources.path(), u"invoice.pdf"_s);
        const QByteArray jpg = pictureBytes("JPG");
        const QByteArray png = pictureBytes("PNG");

        // Outlook: multipart/mixed around an alternative of ISO-2022-JP text (with a circled
        // number, which strict ISO-2022-JP has not) and HTML; the name in RFC 2231 pieces.
        const QByteArray outlookBody = encoded(u"山田様\r\nご請求金額：12,345円\r\n"_s, "ISO-2022-JP") + "\x1b$B-!\x1b(B\r\n";
        // The address is expected in lower case and without the display name. The space between
        // the two encoded words is only a separator, so the subject joins without it. The two
        // filename pieces decode to 請求書.pdf, which wins over the "invoice.pdf" of the
        // Content-Type.
        QTest::newRow("Outlook: ISO-2022-JP, alternative, RFC 2231 name in pieces")
            << message("From: =?ISO-2022-JP?B?GyRCOzNFRD5TO3YbKEI=?= <Seikyu@Yamada.example>\r\nTo: keiri@example.jp\r\nSubject: "
                           + encodedWord(u"【請求書】"_s, "ISO-2022-JP") + " " + encodedWord(u"12月分のご請求"_s, "ISO-2022-JP") + "\r\n",
                       multipart("mixed",
                                 { multipart("alternative",
                                             { textPart(outlookBody, "text/plain; charset=\"iso-2022-jp\""),
                                               textPart(encoded(u"<p>ご請求金額</p>"_s, "UTF-8"), "text/html; charset=utf-8", "base64") },
                                             "alt"),
                                   attachment(pdf, "Content-Type: application/pdf; name=\"invoice.pdf\"\r\n"
                                                   "Content-Disposition: attachment;\r\n filename*0*=UTF-8''%E8%AB%8B%E6%B1%82;\r\n"
                                                   " filename*1*=%E6%9B%B8.pdf\r\n") },
                                 "mixed"))
            << u"seikyu@yamada.example"_s << u"【請求書】12月分のご請求"_s
            << QStringList { u"ご請求金額：12,345円"_s, u"①"_s } << QStringList { u"<p>"_s }
            << QList<ExpectedAttachment> { { u"請求書.pdf"_s, u"pdf"_s } };

        // A phone: UTF-8 in base64, a photo named with an encoded word inside the parameter.
        QTest::newRow("phone: UTF-8 base64, encoded word in the name")
            << message("From: tanaka@mobile.example\r\nSubject: " + encodedWord(u"領収書の写真"_s) + "\r\n",
                       multipart("mixed",
                                 { textPart(encoded(u"領収書を送ります。\n合計 3,300円"_s, "UTF-8"), "text/plain; charset=UTF-8", "base64"),
                                   attachment(jpg, "Content-Type: image/jpeg; name=\"" + encodedWord(u"領収書.jpg"_s) + "\"\r\n"
                                                   "Content-Disposition: attachment; filename=\"" + encodedWord(u"領収書.jpg"_s) + "\"\r\n") },
                                 "phone"))
            << u"tanaka@mobile.example"_s << u"領収書の写真"_s << QStringList { u"合計 3,300円"_s } << QStringList {}
            << QList<ExpectedAttachment> { { u"領収書.jpg"_s, u"jpg"_s } };

        // An older program: Shift_JIS in 8 bits, ISO-2022-JP in the subject without encoded words.
        QTest::newRow("Shift_JIS body, raw ISO-2022-JP subject, no attachment")
            << message("From: shop@example.jp\r\nSubject: " + encoded(u"ご注文の確認"_s, "ISO-2022-JP") + "\r\n",
                       textPart(encoded(u"㈱テスト商店\r\nご注文金額 5,500円\r\n"_s, "CP932"), "text/plain; charset=Shift_JIS", "8bit"))
            << u"shop@example.jp"_s << u"ご注文の確認"_s << QStringList { u"㈱テスト商店"_s, u"5,500円"_s } << QStringList {}
            << QList<ExpectedAttachment> {};

        // HTML alone: its text, nothing of its script or style, nothing it points to.
        QTest::newRow("HTML only, with a script, a style and a remote picture")
            << message("From: noreply@shop.example\r\nSubject: Receipt\r\n",
                       textPart("<html><head><style>.x{color:red}</style><script>alert('x')</script></head><body>"
                                "<p>&#x5408;&#35336; &yen;2,200</p><img src=\"http://198.51.100.1/track.png\"><table><tr><td>品名</td>"
                                "<td>数量</td></tr></table></body></html>",
                                "text/html; charset=us-ascii"))
            << u"noreply@shop.example"_s << u"Receipt"_s << QStringList { u"合計 ¥2,200"_s, u"品名 数量"_s }
            << QStringList { u"alert"_s, u"color"_s, u"track.png"_s } << QList<ExpectedAttachment> {};

        // Forwarded: the inner mail's headers and body in the text, its attachment taken too.
        const QByteArray inner = message("From: vendor@example.jp\r\nSubject: " + encodedWord(u"見積書"_s) + "\r\n",
                                         multipart("mixed",
                                                   { textPart("Please find attached.", "text/plain"),
                                                     attachment(png, "Content-Type: image/png\r\nContent-Disposition: attachment; filename=\"quote.png\"\r\n") },
                                                   "inner"));
        // The PNG hangs in the inner mail, not in the outer one, so it is the one expectation here
        // with forwarded set to true.
        QTest::newRow("forwarded, with a PNG inside")
            << message("From: boss@example.jp\r\nSubject: Fwd: " + encodedWord(u"見積書"_s) + "\r\n",
                       multipart("mixed", { textPart("FYI", "text/plain"), forwarded(inner) }, "outer"))
            << u"boss@example.jp"_s << u"Fwd: 見積書"_s
            << QStringList { u"FYI"_s, u"転送されたメール"_s, u"vendor@example.jp"_s, u"Please find attached."_s } << QStringList {}
            << QList<ExpectedAttachment> { { u"quote.png"_s, u"png"_s, true } };

        // uuencode as the part's transfer encoding.
        QTest::newRow("uuencoded attachment")
            << message("From: old@example.jp\r\nSubject: uu\r\n",
                       multipart("mixed",
                                 { textPart("see attached", "text/plain"),
                                   { "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"scan.pdf\"\r\n"
                                     "Content-Transfer-Encoding: x-uuencode\r\n",
                                     uuencoded(pdf, "scan.pdf") } },
                                 "uu"))
            << u"old@example.jp"_s << u"uu"_s << QStringList { u"see attached"_s } << QStringList {}
            << QList<ExpectedAttachment> { { u"scan.pdf"_s, u"pdf"_s } };

        // uuencode inside a plain body, as the oldest programs attach files.
        QTest::newRow("uuencoded block in the body")
            << message("From: older@example.jp\r\nSubject: scan\r\n",
                       textPart("See the scan.\r\n\r\n" + uuencoded(pdf, "scan2.pdf") + "\r\nThanks.\r\n", "text/plain"))
            << u"older@example.jp"_s << u"scan"_s << QStringList { u"See the scan."_s, u"Thanks."_s }
            << QStringList { u"begin 644"_s } << QList<ExpectedAttachment> { { u"scan2.pdf"_s, u"pdf"_s } };

        // Types that lie, a part without a name, a name that tries to leave its folder, and a
        // closing boundary that never comes.
        QTest::newRow("wrong types, no name, a hostile name, no closing boundary")
            << message("From: x@example.jp\r\nSubject: mixed up\r\nContent-Type: multipart/mixed; boundary=b\r\n",
                       { {}, "--b\r\nContent-Type: text/plain\r\n\r\nbody\r\n"
                             "--b\r\n" + attachment(png, "Content-Type: application/pdf; name=\"a.pdf\"\r\n").headers + "\r\n"
                             + attachment(png, {}).body
                             + "--b\r\n" + attachment(pdf, "Content-Type: application/octet-stream\r\n").headers + "\r\n"
                             + attachment(pdf, {}).body
                             + "--b\r\n" + attachment(pdf, "Content-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"../../etc/\x01pass\x7fwd.pdf\"\r\n").headers
                             + "\r\n" + attachment(pdf, {}).body
                             + "--b\r\nContent-Type: text/plain; name=\"notes.txt\"\r\nContent-Disposition: attachment\r\n\r\nnotes\r\n" })
            << u"x@example.jp"_s << u"mixed up"_s << QStringList { u"body"_s } << QStringList { u"notes"_s }
            << QList<ExpectedAttachment> { { u"a.pdf"_s, u"png"_s }, { u"添付ファイル2.pdf"_s, u"pdf"_s },
                                           { u"passwd.pdf"_s, u"pdf"_s }, { u"notes.txt"_s, QString() } };
    }

    // Checks a row in two halves: the mail as read, then the same file unpacked, with the first
    // reading as the measure for the second.
    void readsMailsAsMailProgramsWriteThem()
    {
        QFETCH(QByteArray, mail);
        QFETCH(QString, address);
        QFETCH(QString, subject);
        QFETCH(QStringList, bodyHas);
        QFETCH(QStringList, bodyHasNot);
        QFETCH(QList<ExpectedAttachment>, attachments);
        const QString path = writeMail(sources, u"mail.eml"_s, mail);
        const SavedMail read = readMail(path);
        // Comes first so that a mail that could not be read reports its own reason instead of a
        // mismatch in some empty field.
        QVERIFY2(read.read(), qPrintable(read.failure));
        QCOMPARE(read.headers.fromAddress, address);
        QCOMPARE(read.headers.subject, subject);
        // The rows give no date of their own, so validity is all that can be asked here.
        QVERIFY(read.headers.date.isValid());
        for (const QString &text : bodyHas)
            QVERIFY2(read.body.contains(text), qPrintable(text % u" not in: "_s % read.body));
        for (const QString &text : bodyHasNot)
            QVERIFY2(!read.body.contains(text), qPrintable(text % u" in: "_s % read.body));
        // Guards the loop below: QCOMPARE leaves the function on a mismatch, so at() is not
        // reached with an index past the end.
        QCOMPARE(read.attachments.size(), attachments.size());
        for (qsizetype at = 0; at < attachments.size(); ++at) {
            const MailAttachment &got = read.attachments.at(at);
            QCOMPARE(got.name, attachments.at(at).name);
            QCOMPARE(got.kind, attachments.at(at).kind);
            QCOMPARE(got.forwarded, attachments.at(at).forwarded);
            // Bytes come along just for an attachment that counts as a document, and then in full;
            // for another they stay empty whatever its size.
            QCOMPARE(got.bytes.size(), got.isDocument() ? got.size : 0);
        }

        // Opened for the pending list: each document written under a name of the program's own,
        // in the mail's folder of the data root, byte for byte.
        const UnpackedMail unpacked = mail_unpacking::unpack(path, ReadingTurn());
        QCOMPARE(unpacked.documents.size(), read.documentCount());
        // Taken after unpacking, because canonicalPath() is empty for a folder that does not exist
        // yet. Both sides of the comparison below are canonical, so a link in the temporary path
        // cannot make them differ.
        const QString parts = QDir(DataFolders::mailParts()).canonicalPath();
        // Counts documents, not attachments: if the second of three attachments is no document,
        // the third one is found at index 1.
        int index = 0;
        for (const MailAttachment &attachment : read.attachments) {
            if (!attachment.isDocument())
                continue;
            const MailDocument &document = unpacked.documents.at(index++);
            // The added slash keeps a neighbour folder whose name merely begins alike from
            // passing. A missing file fails here as well, since its canonical path is empty.
            QVERIFY2(QFileInfo(document.path).canonicalFilePath().startsWith(parts + u'/'), qPrintable(document.path));
            // The ending follows the bytes, so the picture sent as "a.pdf" is written as a .png
            // file.
            QVERIFY(document.path.endsWith(u'.' + attachment.kind));
            QCOMPARE(fileContent(document.path), attachment.bytes);
            // The name given in the mail is kept with the origin, for it does not decide where the
            // file is written.
            QCOMPARE(document.origin.attachmentName, attachment.name);
            QCOMPARE(document.origin.fromAddress, address);
        }
    }

    // The same mail listed from two places: each opening writes its documents into a folder of its
    // own, so that one done with takes nothing from the other.
    void theSameMailOpenedTwiceKeepsTwoSetsOfDocuments()
    {
        const QString path = writeMail(sources, u"twice.eml"_s,
                                       mail::invoiceMail("a@example.jp", u"請求"_s, { { u"請求書.pdf"_s, pdfBytes(sources.path(), u"p.pdf"_s) } }));
        const UnpackedMail first = mail_unpacking::unpack(path, ReadingTurn());
        const UnpackedMail second = mail_unpacking::unpack(path, ReadingTurn());
        QCOMPARE(first.documents.size(), 1);
        QCOMPARE(second.documents.size(), 1);
        QVERIFY(first.partsFolder != second.partsFolder);
        // Clearing the first set must leave the second readable, which the two checks after it
        // show.
        mail_unpacking::removeParts(first.partsFolder);
        QVERIFY(!QFileInfo::exists(first.documents.constFirst().path));
        QVERIFY(fileContent(second.documents.constFirst().path).startsWith("%PDF"));
        // Nothing outside the folder of mail parts is ever removed as one.
        mail_unpacking::removeParts(sources.path());
        // The mail itself lies in sources, so finding it still there shows that the call left that
        // folder alone.
        QVERIFY(QFileInfo::exists(path));
    }

    // A stored mail is read as any document: its headers and body become its text, which "本文"
    // finds, and what was read suggests its date, amount and supplier.
    void aStoredMailIsReadAndFoundByItsText()
    {
        using namespace hozonix::test::mail;
        const QByteArray receipt = message("From: " + encodedWord(u"株式会社テスト商店"_s) + " <shop@example.jp>\r\nSubject: "
                                               + encodedWord(u"ご注文の確認"_s) + "\r\n",
                                           textPart(encoded(u"ご注文ありがとうございます。\r\n品名 コピー用紙\r\n合計 5,500円\r\n"_s, "ISO-2022-JP"),
                                                    "text/plain; charset=ISO-2022-JP"));
        const qint64 id = registerDocument(writeMail(sources, u"receipt.eml"_s, receipt), { SampleTab {} });
        // Needs no WHERE: the mail just registered is the one file this test puts into the store.
        QCOMPARE(queryInteger(u"SELECT filetype_id FROM physical_files"_s), 4);
        DocumentReadingService service;
        const std::optional<UnreadStoredFile> file = service.nextUnread(0);
        // The optional is tested before it is dereferenced. The id shows that the stored mail
        // waits for reading like other documents.
        QVERIFY(file && file->electricFileId == id);
        const ReadDocument read = DocumentReader(ReadingLimits(), running).read(UtilityFileAccess::resolve(file->saveFilename));
        QCOMPARE(read.result, ReadDocument::Result::read);
        QVERIFY2(read.text.contains(u"件名：ご注文の確認"_s) && read.text.contains(u"コピー用紙"_s), qPrintable(read.text));
        // Has to come before the search, which looks in the text recorded here and not in the
        // file.
        QVERIFY(service.record(*file, read));
        const NewSearchParameter search { .isTrash = ElectricFileIsTrash(0),
            .contentText = DocumentContentText(document_text::normalized(u"コピー用紙"_s)) };
        const auto found = FileDataService().newSearchRequest(search, documentTypesListProvider()).results;
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.constFirst().electricFileId.value(), id);
        // The line 合計 5,500円 must come out as the integer 5500, with the comma and the currency
        // sign dropped.
        const DocumentSuggestions suggested = DocumentSuggestions::fromText(read.text, {}, std::nullopt);
        QCOMPARE(suggested.amount, std::optional<qint64>(5500));
    }

    // Mails made to harm: each ends as unreadable with the reason, within its limits.
    void hostileMailsEndUnreadable_data()
    {
        QTest::addColumn<QByteArray>("mail");
        // A piece of the expected failure text; the test looks for it inside the whole message.
        QTest::addColumn<QString>("reason");
        QByteArray nested = "From: a@example.jp\r\nSubject: deep\r\nMIME-Version: 1.0\r\n";
        // Each turn declares a multipart and opens its first part, whose headers are then the next
        // turn's Content-Type. Turn 0 continues the mail's own headers, and no level is ever
        // closed.
        for (int depth = 0; depth < 5000; ++depth)
            nested += "Content-Type: multipart/mixed; boundary=\"b" + QByteArray::number(depth) + "\"\r\n\r\n--b"
                + QByteArray::number(depth) + "\r\n";
        QTest::newRow("multiparts 5,000 deep") << nested << u"部分が多すぎます"_s;
        // The counterpart to the deep mail: all parts lie side by side on one level, each with no
        // headers and a body of one letter, and must end with the same reason.
        QByteArray many = "From: a@example.jp\r\nSubject: many\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=m\r\n\r\n";
        for (int part = 0; part < 100'000; ++part)
            many += "--m\r\n\r\nx\r\n";
        QTest::newRow("100,000 parts") << many + "--m--\r\n" << u"部分が多すぎます"_s;
        QByteArray longHeader = "From: a@example.jp\r\nSubject: " + QByteArray(65 * 1024 * 1024, 'A') + "\r\n\r\nbody\r\n";
        QTest::newRow("a header line of 65 MB") << longHeader << u"大きすぎます"_s;
        // The length is given because the data starts with a zero byte, at which a plain C string
        // would already end. The 14 takes in the literal's closing zero.
        QTest::newRow("not a mail at all") << QByteArray("\x00\x01\x02 binary \xff\xfe", 14) << u"メールとして読めません"_s;
    }

    void hostileMailsEndUnreadable()
    {
        QFETCH(QByteArray, mail);
        QFETCH(QString, reason);
        const QString path = writeMail(sources, u"hostile.eml"_s, mail);
        QElapsedTimer clock;
        clock.start();
        const SavedMail read = readMail(path);
        QCOMPARE(read.result, ReadDocument::Result::unreadable);
        QVERIFY2(read.failure.contains(reason), qPrintable(read.failure));
        // A mail that fails must not hand out the attachments found before the failure.
        QVERIFY(read.attachments.isEmpty());
        const UnpackedMail unpacked = mail_unpacking::unpack(path, ReadingTurn());
        QVERIFY(unpacked.documents.isEmpty());
        // A folder never made and one left empty both count as nothing left behind. As each row
        // has its own data root, leftovers of another row cannot show up here.
        QVERIFY(!QDir(DataFolders::mailParts()).exists() || QDir(DataFolders::mailParts()).isEmpty());
    }

    // What a reader taken over by a mail could answer: never a file larger than it said, larger
    // than the mail, in pieces out of turn, or one it did not list as a document.
    void answersBeyondTheMailAreRefused_data()
    {
        QTest::addColumn<QList<QJsonObject>>("answers");
        // Lists two files. The size given is that of the first; the second is always 3 bytes, so
        // "abc" is exactly a whole file. The kind applies to both.
        const auto summary = [](qint64 size, const QString &kind = u"pdf"_s) {
            return QJsonObject { { u"mail"_s, QJsonObject { { u"from"_s, u"a"_s },
                { u"attachments"_s, QJsonArray { QJsonObject { { u"name"_s, u"a.pdf"_s }, { u"kind"_s, kind }, { u"size"_s, size } },
                                                 QJsonObject { { u"name"_s, u"b.pdf"_s }, { u"kind"_s, kind }, { u"size"_s, 3 } } } } } } };
        };
        // One piece of a file, named by its place in the summary's list, counted from 0. The bytes
        // go as base64 because JSON text cannot carry them raw.
        const auto chunk = [](int file, const QByteArray &bytes) {
            return QJsonObject { { u"file"_s, file }, { u"data"_s, QString::fromLatin1(bytes.toBase64()) } };
        };
        const QJsonObject done { { u"done"_s, u"read"_s } };
        // The test takes 1000 as the bound, so a claimed 2000 must be refused at the summary,
        // before a single byte is sent.
        QTest::newRow("a file larger than the mail") << QList { summary(2000) };
        QTest::newRow("more bytes than said") << QList { summary(3), chunk(0, "abcd") };
        QTest::newRow("a file not listed") << QList { summary(3), chunk(5, "abc") };
        QTest::newRow("a file not a document") << QList { summary(3, u"exe"_s) };
        // Two of the first file's three bytes have come when the second file starts.
        QTest::newRow("the next file before the first is whole") << QList { summary(3), chunk(0, "ab"), chunk(1, "abc") };
        QTest::newRow("back to an earlier file") << QList { summary(3), chunk(0, "abc"), chunk(1, "abc"), chunk(0, "x") };
        // The first file is whole, but b.pdf was announced and never sent, so the end comes too
        // early.
        QTest::newRow("done with a file missing") << QList { summary(3), chunk(0, "abc"), done };
        QTest::newRow("files before the summary") << QList { chunk(0, "abc") };
        QTest::newRow("not base64") << QList { summary(3), QJsonObject { { u"file"_s, 0 }, { u"data"_s, u"!!!!"_s } } };
    }

    void answersBeyondTheMailAreRefused()
    {
        QFETCH(QList<QJsonObject>, answers);
        // Rows are built around this 1000: sizes of 3 lie well within it, 2000 does not.
        MailAnswers taking(1000, true);
        ReaderProcess::Answer last = ReaderProcess::Answer::more;
        for (const QJsonObject &answer : answers) {
            last = taking.take(answer);
            // Stops at the first verdict other than more. In a new row, keep the answers before
            // the bad one well formed, so that the refusal is for the reason the row names.
            if (last != ReaderProcess::Answer::more)
                break;
        }
        QCOMPARE(last, ReaderProcess::Answer::unexpected);
    }
};

// The class is declared in a .cpp, so the moc output is included right below; without it the
// Q_OBJECT parts would not link.
QTEST_MAIN(TestSavedMails)
#include "tst_saved_mails.moc"
