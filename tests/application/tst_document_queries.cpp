/*
 * Checks how registered documents are listed, searched and loaded again, against a real SQLite
 * store. Tests put documents in through registerSample() or registerDocument(), then read them
 * back through FileDataService, and in one case compare the WHERE text that search_conditions
 * builds. init() gives each test function and each data row a store of its own, so expected ids
 * and row orders depend only on what that test registers. Broken data is written with
 * executeOnMain(), which goes round the services because the tests need rows that break their
 * rules.
 */
#include "domain/models/exceptions.h"
#include "domain/providers/document_types_list.h"
#include "infrastructure/database/search/search_conditions.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Database.h>

#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

// The whereTexts data table uses this type as a column, and Qt Test passes columns through the
// meta-type system. The macro specialises a Qt template, so it has to stand at global scope,
// outside the anonymous namespace.
Q_DECLARE_METATYPE(hozonix::NewSearchParameter)

namespace {

// Opens its own connection to the store's file and closes it on return. Without the create flag, a
// wrong path throws instead of making an empty database. exec() runs several statements separated
// by semicolons, which the group-name corruption needs.
void executeOnMain(const QString &sql)
{
    SQLite::Database db(UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString(), SQLite::OPEN_READWRITE);
    db.exec(sql.toStdString());
}

QList<MainViewResultDomain> newestList()
{
    return FileDataService().getMainViewResult(documentTypesListProvider()).value();
}

NewSearchResultReturn search(NewSearchParameter command)
{
    return FileDataService().newSearchRequest(command, documentTypesListProvider());
}

// Despite the name, the default 0 finds documents outside the trash; 1 finds those in it. Tests
// start from this command and add their own conditions.
NewSearchParameter onlyTrash(qint64 isTrash = 0)
{
    NewSearchParameter command {.isTrash = ElectricFileIsTrash(isTrash)};
    return command;
}

// Writes each row as document id and record number in list order, such as "3-1 1-1 1-2", so one
// comparison checks membership and order together.
QString rowsOf(const QList<MainViewResultDomain> &rows)
{
    QStringList parts;
    for (const MainViewResultDomain &row : rows)
        parts << row.electricFileId.getString() % u'-' % row.archiveNo.getString();
    return parts.join(u' ');
}

} // namespace

class TestDocumentQueries : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    // Holds the files to be registered, apart from the store. cleanup() leaves it alone; the next
    // emplace() in init() destroys the old directory and makes a new one.
    std::optional<QTemporaryDir> sources;

    // Each tab becomes one numbered record of the document. The 0 puts the document in no group,
    // and the returned id is the one the loading calls take. Calls within a test share one source
    // path, so they must not rely on an earlier source file staying as it was.
    qint64 registerSample(const QList<SampleTab> &tabs, qint64 isTrash = 0)
    {
        return registerDocument(writeSourceFile(sources->path(), u"doc.pdf"_s), tabs, 0, isTrash);
    }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        sources.emplace();
    }
    void cleanup() { root.reset(); }

    void emptyStore()
    {
        QVERIFY(newestList().isEmpty());
        const NewSearchResultReturn result = search(onlyTrash());
        QVERIFY(!result.overLimit && result.results.isEmpty());
    }

    // Documents come newest first, while the records inside one keep ascending numbers: the third
    // document's row, then the first's 1 and 2. The trashed one in between is absent. The date
    // 9999-12-31 stands for no date and reads back as an empty string.
    void newestListShowsRecordsOfDocumentsNotInTheTrash()
    {
        const qint64 first = registerSample({{u"山田"_s}, {u"鈴木"_s}});
        registerSample({{u"ゴミ"_s}}, 1);
        const qint64 third = registerSample({{u"佐藤"_s, 5000, QDate(9999, 12, 31), std::nullopt, std::nullopt, 7}});

        const QList<MainViewResultDomain> rows = newestList();
        QCOMPARE(rowsOf(rows), u"%1-1 %2-1 %2-2"_s.arg(third).arg(first));
        QCOMPARE(rows[0].documentTypeName.value(), u"－"_s);
        QCOMPARE(rows[0].tradingDate.getString(), QString());
        QCOMPARE(rows[0].money.getStringWithComma(), u"5,000"_s);
        QCOMPARE(rows[1].documentTypeName.value(), u"請求書"_s);
        QCOMPARE(rows[1].groupName.value(), QString());
    }

    void searchReportsMoreThanAHundred_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("overLimit");
        QTest::newRow("100") << 100 << false;
        QTest::newRow("101") << 101 << true;
    }

    // A search returns at most 100 rows and sets overLimit only when more matched: exactly 100
    // matches is still within the limit.
    void searchReportsMoreThanAHundred()
    {
        QFETCH(int, records);
        QFETCH(bool, overLimit);
        for (int done = 0; done < records; done += 5) {
            QList<SampleTab> tabs;
            // The last document takes what is left over: for 101 records, twenty documents get
            // five each and the twenty-first gets min(5, 101 - 100) = 1.
            for (int i = 0; i < std::min(5, records - done); ++i)
                tabs.append({u"山田商事"_s});
            registerSample(tabs);
        }
        // This newest document must be filtered out. If it were counted, the case of 100 would go
        // over the limit and the first result would carry its id.
        registerSample({{u"無関係"_s}});

        NewSearchParameter command = onlyTrash();
        command.suppliersName = ArchivesSuppliersName(u"山田"_s);
        const NewSearchResultReturn result = search(command);
        QCOMPARE(result.overLimit, overLimit);
        QCOMPARE(result.results.size(), 100);
        // The rows that do not fit are those of the oldest document.
        QCOMPARE(result.results.first().electricFileId.value(), (records + 4) / 5);
    }

    // Conditions that are not set add nothing to the text, but the trash flag is always there,
    // last, with 0 for a default command.
    void whereTexts_data()
    {
        QTest::addColumn<NewSearchParameter>("order");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("only the trash flag") << NewSearchParameter {} << u"WHERE is_trash = ?"_s << QStringList {u"0"_s};
        QTest::newRow("amount from") << NewSearchParameter {.moneyFrom = ArchivesMoney(1000)}
                                     << u"WHERE money >=  ? and is_trash = ?"_s << QStringList {u"1000"_s, u"0"_s};
        const NewSearchParameter all {.tradingDateFrom = ArchivesTradingDate(QDateTime(QDate(2024, 1, 1), QTime())),
                                      .tradingDateTo = ArchivesTradingDate(QDateTime(QDate(2024, 1, 31), QTime())),
                                      .moneyFrom = ArchivesMoney(1),
                                      .moneyTo = ArchivesMoney(2),
                                      .suppliersName = ArchivesSuppliersName(u"山"_s),
                                      .itemName = ArchivesItemName(u"紙"_s),
                                      .groupName = GroupName(u"決算"_s),
                                      .remarks = ArchivesRemarks(u"%"_s),
                                      .isTrash = ElectricFileIsTrash(1)};
        // The end date is stretched to 23:59:59 so that its whole day is included. Text conditions
        // are wrapped in % for a partial match, and a % typed by the user is escaped first, so "%"
        // becomes "%\%%".
        QTest::newRow("every condition")
            << all
            << u"WHERE trading_date >= ? and trading_date <= ? and money >=  ? and money <=  ? and suppliers_name LIKE ? "
               "ESCAPE '\\' and item_name LIKE ? ESCAPE '\\' and groups.name LIKE ? ESCAPE '\\' and remarks LIKE ? "
               "ESCAPE '\\' and is_trash = ?"_s
            << QStringList {u"2024-01-01 00:00:00"_s, u"2024-01-31 23:59:59"_s, u"1"_s, u"2"_s, u"%山%"_s, u"%紙%"_s,
                            u"%決算%"_s, u"%\\%%"_s, u"1"_s};
    }

    // The texts are compared exactly, so the order of conditions and even the double space after
    // "money >=" count. The arguments must follow the order of the question marks.
    void whereTexts()
    {
        QFETCH(NewSearchParameter, order);
        QFETCH(QString, where);
        QFETCH(QStringList, arguments);
        const ResultQuery result = search_conditions::where(order);
        QCOMPARE(result.whereQuery, where);
        QCOMPARE(result.valueQuerys, arguments);
    }

    // "%", "_" and "\\" in a search text are the characters themselves, not wildcards; characters
    // outside the BMP and control characters are stored and found as they are.
    void searchTextsMatchAsWritten_data()
    {
        // The found lists are in result order, newest document first, because the test does not
        // sort them. A_B must not bring in AxB, which an unescaped underscore would match.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("percent") << u"%"_s << QStringList {u"100%商事"_s};
        QTest::newRow("underscore") << u"A_B"_s << QStringList {u"A_B商店"_s};
        QTest::newRow("backslash") << u"\\"_s << QStringList {u"円\\記号"_s};
        QTest::newRow("outside the BMP") << u"𠮷"_s << QStringList {u"𠮷野家😀"_s};
        QTest::newRow("control characters") << u"\t商"_s << QStringList {u"改行\n入り\t商店\u0001"_s};
        QTest::newRow("plain text still finds parts")
            << u"商"_s << QStringList {u"改行\n入り\t商店\u0001"_s, u"AxB商店"_s, u"A_B商店"_s, u"100%商事"_s};
    }

    void searchTextsMatchAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        for (const QString &supplier :
             {u"100%商事"_s, u"A_B商店"_s, u"AxB商店"_s, u"円\\記号"_s, u"𠮷野家😀"_s, u"改行\n入り\t商店\u0001"_s})
            registerSample({{supplier}});
        NewSearchParameter command = onlyTrash();
        command.suppliersName = ArchivesSuppliersName(text);
        QStringList suppliers;
        for (const MainViewResultDomain &row : search(command).results)
            suppliers << row.suppliersName.value();
        QCOMPARE(suppliers, found);
    }

    // The supplier names tell the cases apart: the last day of January is inside the range, the
    // undated document and the first of February are above it, and the trashed one has a fitting
    // date but the wrong flag.
    void dateAndTrashConditions()
    {
        registerSample({{u"月末"_s, 1, QDate(2024, 1, 31)}});
        registerSample({{u"日付なし"_s, 1, QDate(9999, 12, 31)}});
        registerSample({{u"翌月"_s, 1, QDate(2024, 2, 1)}});
        registerSample({{u"捨てた"_s, 1, QDate(2024, 1, 10)}}, 1);

        NewSearchParameter january = onlyTrash();
        january.tradingDateFrom = ArchivesTradingDate(QDateTime(QDate(2024, 1, 1), QTime()));
        january.tradingDateTo = ArchivesTradingDate(QDateTime(QDate(2024, 1, 31), QTime()));
        const NewSearchResultReturn found = search(january);
        QCOMPARE(found.results.size(), 1);
        QCOMPARE(found.results[0].suppliersName.value(), u"月末"_s);

        const NewSearchResultReturn trashed = search(onlyTrash(1));
        QCOMPARE(trashed.results.size(), 1);
        QCOMPARE(trashed.results[0].suppliersName.value(), u"捨てた"_s);
    }

    // Amounts compare as numbers ("900" is below "1000"); a group-name condition finds only the
    // documents of matching groups, never those in no group.
    void amountAndGroupConditions_data()
    {
        QTest::addColumn<std::optional<qint64>>("moneyFrom");
        QTest::addColumn<std::optional<qint64>>("moneyTo");
        QTest::addColumn<QString>("groupName");
        QTest::addColumn<QStringList>("found");
        const std::optional<qint64> none;
        QTest::newRow("from 1000") << std::optional<qint64>(1000) << none << QString()
                                   << QStringList({u"千"_s, u"二万"_s});
        QTest::newRow("up to 1000") << none << std::optional<qint64>(1000) << QString()
                                    << QStringList({u"九百"_s, u"千"_s});
        QTest::newRow("exactly 1000") << std::optional<qint64>(1000) << std::optional<qint64>(1000) << QString()
                                      << QStringList({u"千"_s});
        QTest::newRow("group name") << none << none << u"案件"_s << QStringList({u"千"_s});
        QTest::newRow("no group condition") << none << none << QString()
                                            << QStringList({u"九百"_s, u"千"_s, u"二万"_s});
    }
    // The group is registered first in an empty store and so is expected to have id 1, the third
    // argument given for b.pdf alone. The other two documents belong to no group.
    void amountAndGroupConditions()
    {
        QFETCH(std::optional<qint64>, moneyFrom);
        QFETCH(std::optional<qint64>, moneyTo);
        QFETCH(QString, groupName);
        QFETCH(QStringList, found);
        FileDataService().registGroups({GroupName(u"案件Ａ"_s)});
        registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {{u"九百"_s, 900}});
        registerDocument(writeSourceFile(sources->path(), u"b.pdf"_s), {{u"千"_s, 1000}}, 1);
        registerDocument(writeSourceFile(sources->path(), u"c.pdf"_s), {{u"二万"_s, 20000}});

        NewSearchParameter command = onlyTrash();
        if (moneyFrom)
            command.moneyFrom = ArchivesMoney(*moneyFrom);
        if (moneyTo)
            command.moneyTo = ArchivesMoney(*moneyTo);
        // An empty name in the data table means no condition, so the field stays unset; setting it
        // would be another query.
        if (!groupName.isEmpty())
            command.groupName = GroupName(groupName);
        QStringList suppliers;
        for (const auto &row : search(command).results)
            suppliers << row.suppliersName.value();
        // The data rows list names by amount, not in result order, so both sides are sorted before
        // comparing.
        suppliers.sort();
        found.sort();
        QCOMPARE(suppliers, found);
    }

    // listFails chooses which read is checked: the newest list, or the loading of the one document
    // by its id.
    void rowsThatBreakARuleFailTheRead_data()
    {
        QTest::addColumn<QString>("corruption");
        QTest::addColumn<bool>("listFails");
        QTest::newRow("trash flag 2") << u"UPDATE electric_files SET is_trash = 2"_s << false;
        QTest::newRow("negative amount") << u"UPDATE archives SET money = -1"_s << true;
        QTest::newRow("31-unit group name") << u"INSERT INTO groups (id, name) VALUES (1, '"_s + QString(31, u'名')
                + u"'); UPDATE electric_files SET group_id = 1"_s << true;
        // SQLite keeps text that is no number as text even in a numeric column, so the update
        // succeeds and the fault shows only on reading.
        QTest::newRow("amount stored as text") << u"UPDATE archives SET money = 'abc'"_s << true;
    }

    void rowsThatBreakARuleFailTheRead()
    {
        QFETCH(QString, corruption);
        QFETCH(bool, listFails);
        const qint64 id = registerSample({{u"山田"_s}});
        executeOnMain(corruption);

        if (listFails)
            QVERIFY_THROWS_EXCEPTION(std::exception, newestList());
        else
            QVERIFY_THROWS_EXCEPTION(ValidationException, FileDataService().getFileInformationUpdateByElectricFileId(id));
    }

    // Two cases with different errors: an id that was never registered, and a document whose own
    // row remains after its records are deleted.
    void loadingAMissingDocumentFails()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, FileDataService().getFileInformationUpdateByElectricFileId(42));
        const qint64 id = registerSample({{u"山田"_s}});
        executeOnMain(u"DELETE FROM archives"_s);
        QVERIFY_THROWS_EXCEPTION(ConsistencyException, FileDataService().getFileInformationUpdateByElectricFileId(id));
    }

    // Registering a document also remembers its suppliers. Removing one takes it off that list,
    // while the record keeps its name, and registering the name again brings it back: the count
    // goes 2, 1, 2.
    void removedSuppliersAreForgottenOnly()
    {
        const qint64 id = registerSample({{u"山田商事"_s}, {u"鈴木物産"_s}});
        const QList<Supplier> suppliers = FileDataService().getSuppliers().value();
        QCOMPARE(suppliers.size(), 2);
        QCOMPARE(suppliers[0].supplierName->value(), u"山田商事"_s);

        FileDataService().removeSupplier(suppliers[0].id->value());
        QCOMPARE(FileDataService().getSuppliers()->size(), 1);
        QCOMPARE(FileDataService().getFileInformationUpdateByElectricFileId(id).archives[0].archivesSupliersName->value(),
                 u"山田商事"_s);
        registerSample({{u"山田商事"_s}});
        QCOMPARE(FileDataService().getSuppliers()->size(), 2);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDocumentQueries)
#include "tst_document_queries.moc"
