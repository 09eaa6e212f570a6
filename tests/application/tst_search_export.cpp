// A search handed over as CSV: every matching record, read back by Python's csv module exactly as
// stored, and no file at all when it cannot be written whole.
#include "application/services/export/search_export_service.h"
#include "domain/providers/document_types_list.h"
#include "support/csv_reading.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/csv_writer.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Each pair is a record's field key and the heading written for it, and the order of the pairs is
// the order of the CSV columns. The row checks below count on it: index 3 is the item name, 6 the
// amount and 9 the remarks, so moving a pair shifts those indexes.
const QList<ExportColumn> columns {{u"electricFileId"_s, u"ID"_s},          {u"groupName"_s, u"グループ"_s},
                                   {u"archiveNo"_s, u"文書番号"_s},         {u"itemName"_s, u"商品名"_s},
                                   {u"suppliersName"_s, u"取引先名"_s},     {u"tradingDate"_s, u"取引日"_s},
                                   {u"money"_s, u"金　額"_s},               {u"documentTypeName"_s, u"文書種別"_s},
                                   {u"documentTypeAppendName"_s, u"文書種別名"_s}, {u"remarks"_s, u"備　考"_s}};

// The values are positional: eight conditions left open, then the trash flag as the only one set.
// A test that needs a narrower search changes a member of the returned copy, as the ZIP test does
// with the supplier.
NewSearchParameter everything()
{
    return {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt, std::nullopt, ElectricFileIsTrash(0)};
}


} // namespace

class TestSearchExport : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    // Source files and exports are written here, apart from the data root, so that a listing or a
    // comparison of one does not pick up files of the other.
    std::optional<QTemporaryDir> outside;

private Q_SLOTS:
    void init()
    {
        // Emplacing destroys the value held before and builds a new one, so each data row starts
        // with an empty store and an empty folder.
        root.emplace();
        outside.emplace();
    }
    // Only the store is dropped here. The folder lives on until the next init() replaces it or the
    // test object is destroyed.
    void cleanup() { root.reset(); }

    void fieldsAreQuotedAndFormulasDisarmed_data()
    {
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << QVariant(u"山田商事"_s) << u"山田商事"_s;
        QTest::newRow("comma") << QVariant(u"a,b"_s) << u"\"a,b\""_s;
        QTest::newRow("quote") << QVariant(u"say \"hi\""_s) << u"\"say \"\"hi\"\"\""_s;
        QTest::newRow("line break") << QVariant(u"1行目\n2行目"_s) << u"\"1行目\n2行目\""_s;
        // A text that begins with one of these characters gets an apostrophe in front, which makes
        // a spreadsheet show it as text. The apostrophe alone does not cause quoting, so this
        // field stays unquoted.
        QTest::newRow("formula") << QVariant(u"=SUM(A1:A9)"_s) << u"'=SUM(A1:A9)"_s;
        QTest::newRow("plus") << QVariant(u"+81"_s) << u"'+81"_s;
        QTest::newRow("minus") << QVariant(u"-1"_s) << u"'-1"_s;
        QTest::newRow("at") << QVariant(u"@cmd"_s) << u"'@cmd"_s;
        QTest::newRow("tab") << QVariant(u"\tx"_s) << u"'\tx"_s;
        // Both rules apply, in this order: the apostrophe goes before the carriage return, then
        // the quotes go around the result. A tab needs no quotes, which is why the row above has
        // none.
        QTest::newRow("carriage return") << QVariant(u"\rx"_s) << u"\"'\rx\""_s;
        QTest::newRow("formula with a comma") << QVariant(u"=A1,B1"_s) << u"\"'=A1,B1\""_s;
        // The variant's type decides. The number -500 keeps its minus sign and stays a number for
        // the reader, while the text "-1" above gets the apostrophe.
        QTest::newRow("negative amount") << QVariant(qint64(-500)) << u"-500"_s;
        QTest::newRow("empty") << QVariant(QString()) << QString();
    }

    void fieldsAreQuotedAndFormulasDisarmed()
    {
        QFETCH(QVariant, cell);
        QFETCH(QString, field);
        QCOMPARE(CsvWriter::field(cell), field);
    }

    void everyMatchingRecordIsWrittenAsStored()
    {
        // Each pair gives one record's item name and remarks. Between them they hold a comma,
        // quotes, a line break and three different formula characters.
        const QList<std::pair<QString, QString>> texts {{u"事務用品,文具"_s, u"say \"hi\""_s},
                                                        {u"=HYPERLINK(\"x\")"_s, u"1行目\n2行目"_s},
                                                        {u"+81-3"_s, u"@cmd"_s}};
        for (qsizetype i = 0; i < texts.size(); ++i) {
            SampleTab tab;
            tab.supplier = u"山田商事"_s;
            // Amounts of 1000, 2000 and 3000 and the dates 1 to 3 January tell the three records
            // apart when they are read back.
            tab.money = 1000 * (i + 1);
            tab.tradingDate = QDate(2024, 1, int(i) + 1);
            tab.itemName = texts[i].first;
            tab.remarks = texts[i].second;
            registerDocument(writeSourceFile(outside->path(), u"請求書%1.pdf"_s.arg(i)), {tab});
        }
        for (int i = 0; i < 150; ++i) // past the screen's limit of 100
            registerDocument(writeSourceFile(outside->path(), u"他.pdf"_s), {SampleTab()});

        const QString path = outside->filePath(u"検索結果.csv"_s);
        QList<TransferProgress> reports;
        const qint64 written = SearchExportService().exportCsv(everything(), columns, documentTypesListProvider(), path,
                                                               [&](const TransferProgress &done) { reports.append(done); });
        // 3 records with special texts and 150 plain ones make 153, and the last progress report
        // has to reach the same number.
        QCOMPARE(written, 153);
        QCOMPARE(reports.constLast().filesDone, 153);
        QCOMPARE(reports.constLast().filesTotal, 153);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file begins with the UTF-8 byte order mark, directly followed by the first heading,
        // which needs no quotes.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF" "ID,"));
        QCOMPARE(bytes.count("\r\n"), 154); // the line break inside a quoted field is the record's own "\n"
        const QList<QStringList> rows = readCsvByPython(path);
        QCOMPARE(rows.size(), 154);
        QCOMPARE(rows[0], QStringList({u"ID"_s, u"グループ"_s, u"文書番号"_s, u"商品名"_s, u"取引先名"_s, u"取引日"_s,
                                       u"金　額"_s, u"文書種別"_s, u"文書種別名"_s, u"備　考"_s}));
        // Newest first, as the search lists them.
        QCOMPARE(rows[151], QStringList({u"3"_s, QString(), u"1"_s, u"'+81-3"_s, u"山田商事"_s, u"2024-01-03"_s, u"3000"_s,
                                         u"請求書"_s, QString(), u"'@cmd"_s}));
        // Row 0 holds the headings and rows 1 to 150 the plain records registered last. The three
        // special records follow in reverse: row 151 is the third, row 152 the second and row 153
        // the first.
        QCOMPARE(rows[152][3], u"'=HYPERLINK(\"x\")"_s);
        QCOMPARE(rows[152][9], u"1行目\n2行目"_s);
        QCOMPARE(rows[153][3], u"事務用品,文具"_s);
        QCOMPARE(rows[153][9], u"say \"hi\""_s);
        QCOMPARE(rows[153][6], u"1000"_s);
    }

    void theFilesGoWithTheList()
    {
        const qint64 first = registerDocument(writeSourceFile(outside->path(), u"請求書.pdf"_s, "first"), {SampleTab()});
        // The document keeps its ID while its file changes, so the archive must hold the new
        // file's name and bytes under folder 1.
        replaceFile(first, writeSourceFile(outside->path(), u"請求書（再発行）.pdf"_s, "replacement"));
        registerDocument(writeSourceFile(outside->path(), u"請求書.pdf"_s, "second"), {SampleTab(), SampleTab()});
        // The colon, asterisk and question mark each become an underscore in the archive. The dot
        // and the space before ".pdf" stay, because only those at the end of a name are removed.
        registerDocument(writeSourceFile(outside->path(), u"a:b*c?. .pdf"_s, "odd name"), {SampleTab()});
        SampleTab other;
        other.supplier = u"鈴木物産"_s;
        // This fourth document belongs to another supplier. Neither its file nor its history lines
        // may appear in the archive.
        registerDocument(writeSourceFile(outside->path(), u"対象外.pdf"_s, "not listed"), {other});
        NewSearchParameter yamada = everything();
        yamada.suppliersName = ArchivesSuppliersName(u"山田"_s);

        const QString path = outside->filePath(u"提出用.zip"_s);
        TransferProgress last;
        // The result counts documents, not records: three documents match, though they hold four
        // records because the second has two tabs.
        QCOMPARE(SearchExportService().exportWithFiles(yamada, columns, documentTypesListProvider(), path,
                                                       [&](const TransferProgress &done) { last = done; }),
                 3);
        // Progress counts the archive's entries: three document files, the result list, the
        // history and the manifest.
        QCOMPARE(last.filesDone, 6);
        QCOMPARE(last.filesTotal, 6);

        QProcess python;
        // A second ZIP implementation reads the archive. testzip() reads each entry and returns
        // None when no checksum fails; then the names and contents come back as one JSON object.
        python.start(u"python3"_s, {u"-c"_s, u"import hashlib, json, sys, zipfile\n"
                                             "z = zipfile.ZipFile(sys.argv[1])\n"
                                             "assert z.testzip() is None\n"
                                             "print(json.dumps({n: z.read(n).decode('utf-8', 'replace') for n in z.namelist()}))"_s,
                                    path});
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.exitCode(), 0);
        const QJsonObject entries = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        // QJsonObject returns its keys sorted, so the list is in sort order and not in the order
        // in which the entries were written.
        QCOMPARE(entries.keys(), QStringList({u"1/請求書（再発行）.pdf"_s, u"2/請求書.pdf"_s, u"3/a_b_c_. .pdf"_s,
                                              u"hozonix-manifest.json"_s, u"変更履歴.csv"_s, u"検索結果.csv"_s}));
        QCOMPARE(entries.value(u"1/請求書（再発行）.pdf"_s).toString(), u"replacement"_s);
        QCOMPARE(entries.value(u"2/請求書.pdf"_s).toString(), u"second"_s);
        QCOMPARE(entries.value(u"3/a_b_c_. .pdf"_s).toString(), u"odd name"_s);
        // One heading line and four records, the second document giving two of them.
        QCOMPARE(entries.value(u"検索結果.csv"_s).toString().count(u"\r\n"_s), 1 + 4);
        // The listed documents' history, oldest entry first, and a manifest of every entry.
        const QString history = entries.value(u"変更履歴.csv"_s).toString();
        // One heading line, then three registrations and the one file replacement.
        QCOMPARE(history.count(u"\r\n"_s), 1 + 4);
        QVERIFY2(history.indexOf(u",1,登録,"_s) < history.indexOf(u",1,ファイルの差し替え,"_s), qPrintable(history));
        QVERIFY(!history.contains(u",4,登録,"_s));
        const QJsonObject manifest = QJsonDocument::fromJson(entries.value(u"hozonix-manifest.json"_s).toString().toUtf8()).object();
        const QJsonObject digests = manifest.value(u"files"_s).toObject();
        // The manifest lists the other five entries; it cannot hold a digest of itself.
        QCOMPARE(digests.keys().size(), 5);
        QCOMPARE(digests.value(u"1/請求書（再発行）.pdf"_s).toString(),
                 QString::fromLatin1(QCryptographicHash::hash("replacement", QCryptographicHash::Sha256).toHex()));
        // This is the last entry of the whole store's history, not of the listed documents. The
        // test adds five entries, four registrations and a replacement, after one that is already
        // there.
        QCOMPARE(manifest.value(u"history"_s).toObject().value(u"entry_id"_s).toInteger(), 6);
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << u"請求書.pdf"_s << u"請求書.pdf"_s;
        // What stands before the last backslash is dropped, so a stored Windows path cannot create
        // folders in the archive.
        QTest::newRow("a Windows path") << u"C:\\書類\\領収書.jpg"_s << u"領収書.jpg"_s;
        QTest::newRow("reserved characters") << u"a<b>c|d\"e.png"_s << u"a_b_c_d_e.png"_s;
        QTest::newRow("trailing dots") << u"メモ.. "_s << u"メモ"_s;
        // Removing the trailing dots leaves an empty name here, and a fixed name takes its place.
        QTest::newRow("nothing left") << u".."_s << u"ファイル"_s;
        QTest::newRow("control character") << u"a\u0001b.pdf"_s << u"a_b.pdf"_s;
    }

    void safeNames()
    {
        QFETCH(QString, original);
        QFETCH(QString, safe);
        QCOMPARE(SearchExportService::safeFileName(original), safe);
    }

    // A file that cannot be written whole is not there at all, and the reason is given.
    void aFailedExportLeavesNoFile_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such folder") << u"無いフォルダ"_s << QString() << u"CSVファイルを作れません"_s;
        // The middle one of the three records gets a negative ID, which the program refuses when
        // it reads the record. The failure thus comes from the data and not from the target
        // folder.
        QTest::newRow("a record breaks a rule half-way") << QString()
                                                         << u"UPDATE archives SET id = -3 WHERE id = 2"_s
                                                         << u"IDに負の値は使えません。"_s;
    }

    void aFailedExportLeavesNoFile()
    {
        QFETCH(QString, folder);
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        for (int i = 0; i < 3; ++i)
            registerDocument(writeSourceFile(outside->path(), u"請求書.pdf"_s), {SampleTab()});
        // The update goes through a connection of its own, past the services and their checks. The
        // temporary object closes that connection at the end of the statement, before the export
        // reads the store.
        if (!damage.isEmpty())
            SQLite::Database(root->file(u"current\\db\\hozonix.db"_s).toStdString(), SQLite::OPEN_READWRITE)
                .exec(damage.toStdString());
        const QDir target(outside->filePath(u"出力"_s));
        QVERIFY(QDir().mkpath(target.path()));
        // With no folder given the file goes straight into the target. Otherwise the path leads
        // through a folder that was never made, so the file cannot be created.
        const QString path = target.filePath(folder.isEmpty() ? u"検索結果.csv"_s : folder % u"/検索結果.csv"_s);
        try {
            SearchExportService().exportCsv(everything(), columns, documentTypesListProvider(), path, {});
            QFAIL("the export did not fail");
        } catch (const std::exception &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(reason), error.what());
        }
        // Hidden entries are listed too, so a temporary file left beside the target would also
        // fail the test.
        QCOMPARE(target.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void aFullDiskStopsTheWriter()
    {
        // On Linux each write to this device fails as if the disk were full. Without buffering the
        // error comes back from the write itself; with it, writeHeader() could appear to succeed
        // and the error would only show at a later flush.
        QFile full(u"/dev/full"_s);
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("no /dev/full here");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CsvWriter(full).writeHeader({u"ID"_s}));
    }
};

QTEST_GUILESS_MAIN(TestSearchExport)
#include "tst_search_export.moc"
