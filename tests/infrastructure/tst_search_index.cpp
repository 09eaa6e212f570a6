#include "infrastructure/database/connection_registry.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "infrastructure/database/queries/list_query_texts.h"
#include "infrastructure/database/queries/new_search_query_provider.h"
#include "infrastructure/database/sql_value.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"

#include <SQLiteCpp/Transaction.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(hozonix::NewSearchRequestOrder)

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Pieces of texts that overlap, in both widths and cases, with LIKE's own characters, a character
// outside the BMP and a quote, so that random conditions find many, few or no records.
const QStringList pieces { u"山田"_s, u"商事"_s, u"ＡＢＣ"_s, u"ａｂｃ"_s, u"abc"_s, u"ABC"_s, u"%"_s, u"_"_s,
    u"鈴木"_s, u"株式会社"_s, u"物産"_s, u"𠮷"_s, u"\""_s, u"事務用品"_s, u"　"_s, u"x"_s };

QString randomText(QRandomGenerator &random, int mostPieces)
{
    QString text;
    for (int i = 0, n = 1 + int(random.bounded(mostPieces)); i < n; ++i)
        text += pieces.at(random.bounded(int(pieces.size())));
    return text;
}

// A search text as a user would type it: a piece of a stored name (one to five characters), or
// pieces put together.
QString randomCondition(QRandomGenerator &random)
{
    const QString source = randomText(random, 4);
    if (random.bounded(3) == 0)
        return source;
    const QList<uint> characters = source.toUcs4();
    const int from = int(random.bounded(int(characters.size())));
    const int length = 1 + int(random.bounded(std::min<int>(5, int(characters.size()) - from)));
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()) + from, length);
}

class RecordWriter
{
public:
    explicit RecordWriter(SQLite::Database &database)
        : m_document(database,
            "INSERT INTO electric_files (group_id, archive_filename, is_trash, record_version) "
            "VALUES (?, 'f.pdf', ?, 0)")
        , m_record(database,
              "INSERT INTO archives (electric_file_id, archive_no, document_type_id, "
              "document_type_append_name, item_name, trading_date, suppliers_name, money, remarks, "
              "record_version) VALUES (?, ?, 1, '', ?, ?, ?, ?, ?, 0)")
        , m_database(database)
    {
    }

    void add(QRandomGenerator &random)
    {
        m_document.bind(1, int(random.bounded(4)));
        m_document.bind(2, random.bounded(10) == 0 ? 1 : 0);
        m_document.exec();
        m_document.reset();
        const int64_t document = m_database.getLastInsertRowid();
        for (int no = 1, records = 1 + int(random.bounded(4)); no <= records; ++no) {
            m_record.bind(1, int64_t(document));
            m_record.bind(2, no);
            m_record.bind(3, random.bounded(5) == 0 ? std::string() : randomText(random, 3).toStdString());
            m_record.bind(
                4, sql_value::formatTime(QDate(2020, 1, 1).addDays(random.bounded(1800)).startOfDay()).toStdString());
            m_record.bind(5, randomText(random, 3).toStdString());
            m_record.bind(6, int64_t(random.bounded(100000)));
            m_record.bind(7, random.bounded(3) == 0 ? std::string() : randomText(random, 4).toStdString());
            m_record.exec();
            m_record.reset();
        }
    }

private:
    SQLite::Statement m_document;
    SQLite::Statement m_record;
    SQLite::Database &m_database;
};

// Rows of the list's query with these conditions: every record's id, in the list's order.
QList<qint64> matches(SQLite::Database &database, const ResultQuery &where)
{
    SQLite::Statement query(
        database, QString(list_query::baseSelect % u' ' % where.whereQuery % u' ' % list_query::orderBy).toStdString());
    sql_value::bindAll(query, where.valueQuerys);
    QList<qint64> ids;
    while (query.executeStep())
        ids.append(query.getColumn(3).getInt64());
    return ids;
}

// The query plan of a statement, one line per step, as EXPLAIN QUERY PLAN gives it.
QString queryPlan(SQLite::Database &database, const QString &sql, const QStringList &arguments)
{
    SQLite::Statement query(database, QString(u"EXPLAIN QUERY PLAN "_s % sql).toStdString());
    sql_value::bindAll(query, arguments);
    QStringList steps;
    while (query.executeStep())
        steps.append(QString::fromStdString(query.getColumn(3).getString()));
    return steps.join(u'\n');
}

QString describe(const NewSearchRequestOrder &order)
{
    return u"supplier=%1 item=%2 remarks=%3 group=%4 money=%5..%6 trash=%7"_s.arg(order.suppliersName.value_or(u"-"_s),
        order.itemName.value_or(u"-"_s), order.remarks.value_or(u"-"_s), order.groupName.value_or(u"-"_s),
        QString::number(order.moneyFrom.value_or(-1)), QString::number(order.moneyTo.value_or(-1)),
        QString::number(order.isTrash));
}

} // namespace

class TestSearchIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Records written before the index existed (it is made and filled at the next open), then
    // records added, changed and removed with it in place: for hundreds of random conditions the
    // indexed search gives exactly the rows, the order and the count of the plain LIKE search.
    void theIndexedSearchFindsWhatThePlainSearchFinds()
    {
        TestDataRoot root;
        QRandomGenerator random(20261217);
        HozonixDatabaseProvider provider;
        SQLite::Database &first = provider.database()->database();
        for (const QString &name : { u"案件Ａ"_s, u"決算%"_s, u"abc"_s })
            first.exec(u"INSERT INTO groups (name, record_version) VALUES ('%1', 0)"_s.arg(name).toStdString());
        dropSearchIndex();
        {
            SQLite::Transaction transaction(first);
            RecordWriter writer(first);
            for (int i = 0; i < 1500; ++i)
                writer.add(random);
            transaction.commit();
        }
        ConnectionRegistry::instance().closeAll();

        SQLite::Database &database = HozonixDatabaseProvider().database()->database();
        const search_index::Available available = search_index::available(database);
        QVERIFY(available.supplierNames && available.archivesText);
        {
            SQLite::Transaction transaction(database);
            RecordWriter writer(database);
            for (int i = 0; i < 1500; ++i)
                writer.add(random);
            database.exec("UPDATE archives SET suppliers_name = suppliers_name || '商事', item_name = 'ＡＢＣ事務用品'"
                          " WHERE id % 7 = 0");
            database.exec("UPDATE archives SET remarks = '', item_name = '' WHERE id % 11 = 0");
            database.exec("DELETE FROM archives WHERE id % 13 = 0");
            transaction.commit();
        }

        NewSearchQueryProvider search;
        int withRows = 0;
        for (int round = 0; round < 300; ++round) {
            NewSearchRequestOrder order;
            if (random.bounded(2))
                order.suppliersName = randomCondition(random);
            if (random.bounded(3) == 0)
                order.itemName = randomCondition(random);
            if (random.bounded(3) == 0)
                order.remarks = randomCondition(random);
            if (random.bounded(6) == 0)
                order.groupName = randomCondition(random);
            if (random.bounded(4) == 0)
                order.tradingDateFrom = QDate(2020, 1, 1).addDays(random.bounded(1800)).startOfDay();
            if (random.bounded(4) == 0)
                order.tradingDateTo = QDate(2021, 1, 1).addDays(random.bounded(1800)).startOfDay();
            if (random.bounded(4) == 0)
                order.moneyFrom = random.bounded(60000);
            if (random.bounded(4) == 0)
                order.moneyTo = random.bounded(40000, 100000);
            order.isTrash = random.bounded(5) == 0 ? 1 : 0;

            const QList<qint64> plain = matches(database, NewSearchQueryProvider::_makeWhere(order));
            const QList<qint64> indexed = matches(database, NewSearchQueryProvider::_makeWhere(order, available));
            QVERIFY2(indexed == plain,
                qPrintable(describe(order) % u": %1 rows, plain %2"_s.arg(indexed.size()).arg(plain.size())));
            QCOMPARE(search.selectCount(database, order), plain.size());
            QList<qint64> page;
            for (const NewSearchResult &row : search.selectSearch(database, order))
                page.append(row.archiveId);
            QCOMPARE(page, plain.mid(0, NewSearchQueryProvider::limit));
            withRows += plain.isEmpty() ? 0 : 1;
        }
        QVERIFY2(withRows > 100, qPrintable(QString::number(withRows))); // the conditions do find records
    }

    // Each condition of the search on its own is answered through its index, in the count and in
    // the page of rows alike, on a store whose statistics the planner has read.
    void eachConditionUsesItsIndex_data()
    {
        QTest::addColumn<NewSearchRequestOrder>("order");
        QTest::addColumn<QString>("index");
        NewSearchRequestOrder supplier;
        supplier.suppliersName = u"山田"_s;
        QTest::newRow("supplier name") << supplier << u"archives_by_supplier"_s;
        NewSearchRequestOrder item;
        item.itemName = u"事務用品"_s;
        QTest::newRow("item text") << item << u"archives_text VIRTUAL TABLE INDEX"_s;
        NewSearchRequestOrder remarks;
        remarks.remarks = u"株式会社"_s;
        QTest::newRow("remarks text") << remarks << u"archives_text VIRTUAL TABLE INDEX"_s;
        NewSearchRequestOrder dates;
        dates.tradingDateFrom = QDate(2022, 3, 1).startOfDay();
        dates.tradingDateTo = QDate(2022, 3, 7).startOfDay();
        QTest::newRow("a week of dates") << dates << u"archives_by_trading_date"_s;
        NewSearchRequestOrder money;
        money.moneyFrom = 50000;
        money.moneyTo = 50100;
        QTest::newRow("a narrow amount range") << money << u"archives_by_money"_s;
    }

    void eachConditionUsesItsIndex()
    {
        QFETCH(NewSearchRequestOrder, order);
        QFETCH(QString, index);
        TestDataRoot root;
        QRandomGenerator random(17);
        SQLite::Database &database = HozonixDatabaseProvider().database()->database();
        {
            SQLite::Transaction transaction(database);
            RecordWriter writer(database);
            for (int i = 0; i < 4000; ++i)
                writer.add(random);
            transaction.commit();
        }
        database.exec("ANALYZE");

        const ResultQuery where = NewSearchQueryProvider::_makeWhere(order, search_index::available(database));
        static const QRegularExpression wholeTableScan(u"^SCAN (archives|electric_files)\\b(?!_)"_s,
            QRegularExpression::MultilineOption);
        for (const QString &sql : { QString(list_query::countSelect % u' ' % where.whereQuery),
                 QString(list_query::baseSelect % u' ' % where.whereQuery % u' ' % list_query::orderBy) }) {
            const QString plan = queryPlan(database, sql, where.valueQuerys);
            QVERIFY2(plan.contains(index), qPrintable(sql % u"\n"_s % plan));
            QVERIFY2(!plan.contains(wholeTableScan), qPrintable(sql % u"\n"_s % plan));
        }
    }
};

QTEST_GUILESS_MAIN(TestSearchIndex)
#include "tst_search_index.moc"
