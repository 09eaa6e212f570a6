/*
 * Registers small sample documents in a temporary store, then checks the outcome with SQL on the
 * database and by looking at the stored files. Each test function and each data row starts with a
 * fresh store, a fresh folder of source files and a clock stopped at one instant, so timestamps
 * and stored file names can be compared literally. Most tests go through registerDocument; the
 * last two call FileDataService directly to look at the file copy alone.
 */
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/clock.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Database.h>

#include <QFile>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// The table name is joined into the SQL unquoted, so pass only literal names.
qint64 count(const QString &table)
{
    return queryInteger(u"SELECT COUNT(*) FROM "_s + table);
}

// Opens a second connection for this one call. A trigger made here belongs to the database schema,
// so the connection that registers documents meets it too. Without OPEN_CREATE, a missing database
// throws instead of being created empty.
void executeOnMain(const char *sql)
{
    SQLite::Database db(UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString(), SQLite::OPEN_READWRITE);
    db.exec(sql);
}

} // namespace

class TestRegistration : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> sources;

private Q_SLOTS:
    void init()
    {
        root.emplace();
        sources.emplace();
        // The milliseconds matter: 09:30:12.345 gives the stored name 20240115093012345, while
        // created_at keeps whole seconds only.
        Clock::setFixed(QDateTime(QDate(2024, 1, 15), QTime(9, 30, 12, 345)));
    }
    // The source folder stays until the next init() replaces it or the test object is destroyed.
    void cleanup() { root.reset(); }

    void threeRecordsAreStoredInOneDocument()
    {
        const QString source = writeSourceFile(sources->path(), u"請求書 1月.pdf"_s);
        // The second record leaves its last fields unset and has the far-future date; the third
        // has an amount beyond 32 bits.
        const qint64 id = registerDocument(source, {{u"山田商事"_s, 1200, QDate(2024, 1, 5), u"文具"_s, std::nullopt},
                                                    {u"ｶﾌﾞｼｷｶﾞｲｼｬ"_s, 0, QDate(9999, 12, 31)},
                                                    {u"山田商事"_s, 9999999999}});

        QCOMPARE(count(u"electric_files"_s), 1);
        QCOMPARE(count(u"physical_files"_s), 1);
        QCOMPARE(queryText(u"SELECT group_concat(archive_no) FROM archives WHERE electric_file_id = %1"_s.arg(id)),
                 u"1,2,3"_s);
        // In SQL, || with a NULL operand gives NULL, so the three bars appear only if all four
        // columns hold empty strings.
        QCOMPARE(queryText(u"SELECT item_name || '|' || denpyo_no || '|' || remarks || '|' || "
                           "document_type_append_name FROM archives WHERE archive_no = 2"_s),
                 u"|||"_s);
        QCOMPARE(queryText(u"SELECT typeof(item_name) FROM archives WHERE archive_no = 2"_s), u"text"_s);
        QCOMPARE(queryText(u"SELECT trading_date FROM archives WHERE archive_no = 1"_s), u"2024-01-05 00:00:00"_s);
        QCOMPARE(queryText(u"SELECT trading_date FROM archives WHERE archive_no = 2"_s), u"9999-12-31 00:00:00"_s);
        QCOMPARE(queryText(u"SELECT typeof(money) || typeof(record_version) FROM archives WHERE archive_no = 3"_s),
                 u"integerinteger"_s);
        QCOMPARE(queryInteger(u"SELECT money FROM archives WHERE archive_no = 3"_s), 9999999999);

        for (const QString &table : {u"electric_files"_s, u"physical_files"_s, u"archives"_s, u"suppliers"_s}) {
            // DISTINCT folds equal values, so a single date means that every row of the table has
            // it.
            QCOMPARE(queryText(u"SELECT group_concat(DISTINCT deleted_at) FROM "_s + table), u"9999-12-31 23:59:59"_s);
            QCOMPARE(queryText(u"SELECT group_concat(DISTINCT created_at) FROM "_s + table), u"2024-01-15 09:30:12"_s);
            QCOMPARE(queryInteger(u"SELECT max(record_version) FROM "_s + table), 0);
        }
        QCOMPARE(queryText(u"SELECT save_filename FROM physical_files"_s),
                 u"current\\data\\202401\\20240115093012345.pdf"_s);
        QCOMPARE(queryText(u"SELECT original_filename FROM physical_files"_s), source);
        QVERIFY(QFile::exists(root->file(u"current\\data\\202401\\20240115093012345.pdf"_s)));
        QCOMPARE(queryText(u"SELECT group_id || '/' || is_trash || '/' || archive_filename FROM electric_files"_s),
                 u"0/0/請求書 1月.pdf"_s);
    }

    // A remembered name that contains the new one already covers it (SQL LIKE '%name%', the name's own
    // "%" and "_" taken as written).
    void supplierMemory_data()
    {
        QTest::addColumn<QStringList>("remembered");
        QTest::addColumn<QString>("registered");
        QTest::addColumn<qint64>("added");
        QTest::newRow("part of a remembered name") << QStringList {u"株式会社ABC商事"_s} << u"ABC商事"_s << qint64(0);
        QTest::newRow("longer than a remembered name") << QStringList {u"ABC商事"_s} << u"株式会社ABC商事"_s << qint64(1);
        QTest::newRow("ASCII case is ignored") << QStringList {u"abc"_s} << u"ABC"_s << qint64(0);
        QTest::newRow("full-width case is not") << QStringList {u"ａｂｃ"_s} << u"ＡＢＣ"_s << qint64(1);
        QTest::newRow("new name") << QStringList {u"山田商事"_s} << u"鈴木物産"_s << qint64(1);
        // As a bare LIKE pattern, "A_B商店" would match "AxB商店" and nothing would be added; the
        // expected 1 shows the underscore is escaped.
        QTest::newRow("an underscore is no wildcard") << QStringList {u"AxB商店"_s} << u"A_B商店"_s << qint64(1);
        QTest::newRow("a percent sign is no wildcard") << QStringList {u"100円商事"_s} << u"100%"_s << qint64(1);
    }

    void supplierMemory()
    {
        QFETCH(QStringList, remembered);
        QFETCH(QString, registered);
        QFETCH(qint64, added);
        for (const QString &name : remembered)
            registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {{name}});
        // Counted after the remembered names are in, so the difference belongs to the last
        // registration alone.
        const qint64 before = count(u"suppliers"_s);
        registerDocument(writeSourceFile(sources->path(), u"b.pdf"_s), {{registered}});
        QCOMPARE(count(u"suppliers"_s) - before, added);
    }

    // The second record must find the supplier that the first one added within the same
    // registration.
    void oneSupplierOnTwoTabsIsRememberedOnce()
    {
        registerDocument(writeSourceFile(sources->path(), u"a.png"_s, "png"), {{u"山田商事"_s}, {u"山田商事"_s}});
        QCOMPARE(count(u"suppliers"_s), 1);
        QCOMPARE(queryText(u"SELECT name || '/' || abbreviation || '/' || sort_order FROM suppliers"_s),
                 u"山田商事/山田商事/0"_s);
    }

    void aFailingSecondRecordLeavesNoRowButKeepsTheCopy()
    {
        registerDocument(writeSourceFile(sources->path(), u"first.pdf"_s), {{u"既存"_s}});
        // The trigger lets record 1 in and aborts on record 2, so the failure comes after rows of
        // this registration were already written. The counts of 1 below are the rows of first.pdf.
        executeOnMain("CREATE TRIGGER refuse_second BEFORE INSERT ON archives WHEN NEW.archive_no = 2 "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        // Moving to February puts the second copy in 202402, apart from the first document's file.
        Clock::setFixed(QDateTime(QDate(2024, 2, 1), QTime(8, 0)));

        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, registerDocument(writeSourceFile(sources->path(), u"second.jpeg"_s),
                                                                     {{u"新規商事"_s}, {u"新規商事"_s}}));

        QCOMPARE(count(u"electric_files"_s), 1);
        QCOMPARE(count(u"physical_files"_s), 1);
        QCOMPARE(count(u"archives"_s), 1);
        QCOMPARE(queryText(u"SELECT group_concat(name) FROM suppliers"_s), u"既存"_s);
        // The file copy is not part of the database rollback, and .jpeg is stored as .jpg.
        QVERIFY(QFile::exists(root->file(u"current\\data\\202402\\20240201080000000.jpg"_s)));
    }

    void storedFilesAreNeverOverwritten()
    {
        const QString first = writeSourceFile(sources->path(), u"first.pdf"_s, "first");
        const QString second = writeSourceFile(sources->path(), u"second.pdf"_s, "second");
        FileDataService service;
        const QString firstSaved = service.fileSave(first, 1);
        // The name ending in 345 is taken, so the copy moves on one millisecond to 346.
        const QString secondSaved = service.fileSave(second, 1); // same millisecond on the fixed clock

        QCOMPARE(firstSaved, u"current\\data\\202401\\20240115093012345.pdf"_s);
        QCOMPARE(secondSaved, u"current\\data\\202401\\20240115093012346.pdf"_s);
        QFile copy(root->file(firstSaved));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("first"));
    }

    void aMissingSourceFailsBeforeAnyRow()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, FileDataService().fileSave(sources->filePath(u"gone.pdf"_s), 1));
        // Also holds if the month folder was never made, as QDir counts a missing folder as empty.
        QVERIFY(QDir(root->file(u"current\\data\\202401"_s)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRegistration)
#include "tst_registration.moc"
