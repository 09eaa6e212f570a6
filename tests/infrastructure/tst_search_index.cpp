#include "infrastructure/database/connection_registry.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "infrastructure/database/queries/list_query_texts.h"
#include "infrastructure/database/queries/new_search_query_provider.h"
#include "infrastructure/database/search/search_conditions.h"
#include "infrastructure/database/search/search_snapshot.h"
#include "infrastructure/database/search/snapshot_search.h"
#include "infrastructure/database/tables/table_access.h"
#include "infrastructure/database/sql_value.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"

#include <SQLiteCpp/Transaction.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(hozonix::NewSearchParameter)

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

// Writes documents as registration does: a stored file or two (the newest is the current one,
// whose read text or reading failure is kept for most), and one to four records.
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
        , m_file(database,
              "INSERT INTO physical_files (electric_file_id, filetype_id, original_filename, save_filename, "
              "record_version) VALUES (?, 1, 'a.pdf', 'x.pdf', 0)")
        , m_text(database,
              "INSERT INTO document_texts (physical_file_id, electric_file_id, content, failure) VALUES (?, ?, ?, ?)")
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
        for (int version = 0, files = random.bounded(5) == 0 ? 2 : 1; version < files; ++version) {
            m_file.bind(1, document);
            m_file.exec();
            m_file.reset();
            if (random.bounded(5) == 0)
                continue;
            m_text.bind(1, m_database.getLastInsertRowid());
            m_text.bind(2, document);
            m_text.bind(3, randomText(random, 6).toStdString());
            if (random.bounded(8) == 0)
                m_text.bind(4, "読み取れません");
            m_text.exec();
            m_text.reset();
            m_text.clearBindings();
        }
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
    SQLite::Statement m_file;
    SQLite::Statement m_text;
    SQLite::Database &m_database;
};

// Groups whose names overlap the random conditions, LIKE's own characters among them.
void addGroups(SQLite::Database &database)
{
    for (const QString &name : { u"案件Ａ"_s, u"決算%"_s, u"abc"_s })
        database.exec(u"INSERT INTO groups (name, record_version) VALUES ('%1', 0)"_s.arg(name).toStdString());
}

// Inside the caller's transaction.
void writeDocuments(SQLite::Database &database, QRandomGenerator &random, int count)
{
    RecordWriter writer(database);
    for (int i = 0; i < count; ++i)
        writer.add(random);
}

void writeDocumentsCommitted(SQLite::Database &database, QRandomGenerator &random, int count)
{
    SQLite::Transaction transaction(database);
    writeDocuments(database, random, count);
    transaction.commit();
}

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

template<typename Value>
QString shown(const std::optional<Value> &value)
{
    if (!value)
        return u"-"_s;
    if constexpr (std::is_same_v<std::decay_t<decltype(value->value())>, QDateTime>)
        return value->value().toString(u"yyyy-MM-dd"_s);
    else if constexpr (std::is_same_v<std::decay_t<decltype(value->value())>, qint64>)
        return QString::number(value->value());
    else
        return value->value();
}

QString describe(const NewSearchParameter &order)
{
    return u"supplier=%1 item=%2 remarks=%3 group=%4 text=%5 money=%6..%7 dates=%8..%9 trash=%10 unreadable=%11"_s
        .arg(shown(order.suppliersName), shown(order.itemName), shown(order.remarks), shown(order.groupName),
             shown(order.contentText), shown(order.moneyFrom), shown(order.moneyTo), shown(order.tradingDateFrom),
             shown(order.tradingDateTo))
        .arg(order.isTrash.value())
        .arg(order.unreadableOnly);
}

NewSearchParameter randomOrder(QRandomGenerator &random)
{
    NewSearchParameter order;
    if (random.bounded(2))
        order.suppliersName = ArchivesSuppliersName(randomCondition(random));
    if (random.bounded(3) == 0)
        order.itemName = ArchivesItemName(randomCondition(random));
    if (random.bounded(3) == 0)
        order.remarks = ArchivesRemarks(randomCondition(random));
    if (random.bounded(6) == 0)
        order.groupName = GroupName(randomCondition(random));
    if (random.bounded(6) == 0)
        order.contentText = DocumentContentText(randomCondition(random));
    order.unreadableOnly = random.bounded(12) == 0;
    if (random.bounded(4) == 0)
        order.tradingDateFrom = ArchivesTradingDate(QDate(2020, 1, 1).addDays(random.bounded(1800)).startOfDay());
    if (random.bounded(4) == 0)
        order.tradingDateTo = ArchivesTradingDate(QDate(2021, 1, 1).addDays(random.bounded(1800)).startOfDay());
    if (random.bounded(4) == 0)
        order.moneyFrom = ArchivesMoney(random.bounded(60000));
    if (random.bounded(4) == 0)
        order.moneyTo = ArchivesMoney(random.bounded(40000, 100000));
    order.isTrash = ElectricFileIsTrash(random.bounded(5) == 0 ? 1 : 0);
    return order;
}

// For random conditions, the search gives exactly the rows, order and count of the plain LIKE
// conditions on the tables. Returns how many of the searches found something.
int expectThePlainSearchsRows(SQLite::Database &database, QRandomGenerator &random, int rounds)
{
    NewSearchQueryProvider search;
    int withRows = 0;
    for (int round = 0; round < rounds; ++round) {
        const NewSearchParameter order = randomOrder(random);
        const ResultQuery where = search_conditions::where(order, search_index::plain(database));
        const QList<qint64> plain = matches(database, where);
        const qint64 count = search.selectCount(database, order);
        const QString what = describe(order) % u": %1 rows, plain %2"_s.arg(count).arg(plain.size());
        if (count != plain.size()) {
            QTest::qFail(qPrintable(u"count: "_s % what), __FILE__, __LINE__);
            return -1;
        }
        // A row with a value of the wrong kind cannot be shown: the search then fails as reading
        // the plain page's rows does.
        std::optional<NewSearchQueryProvider::Outcome> found;
        try {
            found = search.search(database, order);
        } catch (const std::exception &) {
        }
        bool plainPageReads = true;
        try {
            table_access::selectAll(database, list_query::baseSelect % u' ' % where.whereQuery % u' ' % list_query::orderBy
                    % u" LIMIT 100"_s, where.valueQuerys, ListQueryResult::read);
        } catch (const std::exception &) {
            plainPageReads = false;
        }
        QList<qint64> page;
        for (const NewSearchResult &row : found ? found->rows : QList<NewSearchResult>())
            page.append(row.archiveId);
        if (found.has_value() != plainPageReads || (found && (found->count != plain.size() || page != plain.mid(0, NewSearchQueryProvider::limit)))) {
            QTest::qFail(qPrintable(u"page: "_s % what), __FILE__, __LINE__);
            return -1;
        }
        withRows += plain.isEmpty() ? 0 : 1;
    }
    return withRows;
}

// A store with groups and `documents` documents, opened anew: its connection has no copy yet.
SQLite::Database &reopenedWith(QRandomGenerator &random, int documents)
{
    {
        SQLite::Database &first = HozonixDatabaseProvider().database()->database();
        addGroups(first);
        writeDocumentsCommitted(first, random, documents);
    }
    ConnectionRegistry::instance().closeAll();
    return HozonixDatabaseProvider().database()->database();
}

// Whether the search's copy of the records is what answers on this connection.
bool answeredFromTheCopy(SQLite::Database &database)
{
    const std::shared_ptr<SearchSnapshot> snapshot = SearchSnapshot::of(database);
    std::lock_guard lock(snapshot->mutex());
    return snapshot->update(database) && !snapshot->records().archiveIds.empty();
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
        addGroups(first);
        dropSearchIndex();
        writeDocumentsCommitted(first, random, 1500);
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

        for (int round = 0; round < 300; ++round) {
            const NewSearchParameter order = randomOrder(random);
            const QList<qint64> plain = matches(database, search_conditions::where(order, search_index::plain(database)));
            const QList<qint64> indexed = matches(database, search_conditions::where(order, available));
            QVERIFY2(indexed == plain,
                qPrintable(describe(order) % u": %1 rows, plain %2"_s.arg(indexed.size()).arg(plain.size())));
        }
        QVERIFY(answeredFromTheCopy(database));
        const int withRows = expectThePlainSearchsRows(database, random, 300);
        QVERIFY2(withRows > 100, qPrintable(QString::number(withRows))); // the conditions do find records
    }

    // A store whose text index an earlier version made without case sensitivity: the search trusts
    // the index's answer, so the next open makes the index the search relies on, and a search of
    // one to three characters of the texts finds what the plain search finds.
    void aTextIndexOfAnotherDefinitionIsMadeAnew()
    {
        TestDataRoot root;
        QRandomGenerator random(20261218);
        {
            SQLite::Database &first = HozonixDatabaseProvider().database()->database();
            writeDocumentsCommitted(first, random, 400);
            first.exec("DROP TABLE document_texts_index");
            first.exec("CREATE VIRTUAL TABLE document_texts_index USING fts5 (content, content='document_texts',"
                       " content_rowid='physical_file_id', tokenize='trigram')");
            first.exec("INSERT INTO document_texts_index (document_texts_index) VALUES ('rebuild')");
        }
        ConnectionRegistry::instance().closeAll();

        qint64 largestProgress = 0;
        SQLite::Database &database = HozonixDatabaseProvider()
                                         .database([&](qint64 done, qint64) { largestProgress = std::max(largestProgress, done); })
                                         ->database();
        QVERIFY(database.execAndGet("SELECT sql FROM sqlite_master WHERE name = 'document_texts_index'")
                    .getString()
                    .find("case_sensitive 1")
                != std::string::npos);
        QVERIFY(largestProgress > 0);
        const search_index::Available available = search_index::available(database);
        for (int round = 0; round < 200; ++round) {
            NewSearchParameter order;
            order.contentText = DocumentContentText(randomCondition(random).left(1 + int(random.bounded(3))));
            const QList<qint64> plain = matches(database, search_conditions::where(order, search_index::plain(database)));
            const QList<qint64> indexed = matches(database, search_conditions::where(order, available));
            QVERIFY2(indexed == plain, qPrintable(order.contentText->value() % u": %1 rows, plain %2"_s.arg(indexed.size()).arg(plain.size())));
        }
        ConnectionRegistry::instance().closeAll();
        // Made once: the next open keeps it.
        HozonixDatabaseProvider().database([&](qint64, qint64) { QFAIL("the index was made again"); });
    }

    // The copy's first reading is done aside, on a connection of its own: the searches meanwhile
    // are the database's, and once the copy is in, it has every write made while it was read.
    void theCopyReadAsideMissesNoWrite()
    {
        TestDataRoot root;
        QRandomGenerator random(20270104);
        SQLite::Database &database = reopenedWith(random, 3000);
        const std::shared_ptr<SearchSnapshot> snapshot = SearchSnapshot::of(database);
        snapshot_search::prepare(database);
        QVERIFY(snapshot->readingAside());
        writeDocumentsCommitted(database, random, 40);
        database.exec("UPDATE archives SET suppliers_name = '読み取り中商事' WHERE id % 5 = 1");
        QVERIFY(expectThePlainSearchsRows(database, random, 20) > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!snapshot->readingAside(), 60000);
        QVERIFY(answeredFromTheCopy(database));
        QVERIFY(expectThePlainSearchsRows(database, random, 60) > 0);
        NewSearchParameter renamed;
        renamed.suppliersName = ArchivesSuppliersName(u"読み取り中"_s);
        renamed.isTrash = ElectricFileIsTrash(0);
        QCOMPARE(NewSearchQueryProvider().selectCount(database, renamed),
                 database.execAndGet("SELECT count(*) FROM archives JOIN electric_files ON electric_files.id ="
                                     " archives.electric_file_id WHERE suppliers_name = '読み取り中商事'"
                                     " AND is_trash = 0").getInt64());
    }

    // A statement of the database's that is still running when the copy comes in (here one that
    // would never end) is cut short, so that the search is asked again of the copy.
    void aSearchTheCopyWouldAnswerSoonerIsCutShort()
    {
        TestDataRoot root;
        QRandomGenerator random(20270105);
        SQLite::Database &database = reopenedWith(random, 2000);
        const std::shared_ptr<SearchSnapshot> snapshot = SearchSnapshot::of(database);
        snapshot_search::prepare(database);
        QVERIFY(snapshot->readingAside());
        try {
            const snapshot_search::CutShortByTheCopy cutShort(database);
            try {
                database.execAndGet("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n");
                QFAIL("the statement ended");
            } catch (const std::exception &failure) {
                QVERIFY2(cutShort.cut(failure), failure.what());
            }
        } catch (const std::exception &failure) {
            QFAIL(failure.what());
        }
        QVERIFY(!snapshot->readingAside());
        QVERIFY(answeredFromTheCopy(database));
        QVERIFY(expectThePlainSearchsRows(database, random, 30) > 0);
    }

    // The copy of the records that answers the search follows every write after it was read: one
    // of another connection (another process), of its own connection, one rolled back, and more
    // changes than the log keeps.
    void theSearchFollowsEveryWriteToTheStore()
    {
        TestDataRoot root;
        QRandomGenerator random(20261218);
        SQLite::Database &database = HozonixDatabaseProvider().database()->database();
        addGroups(database);
        writeDocumentsCommitted(database, random, 800);
        QVERIFY(expectThePlainSearchsRows(database, random, 60) > 0);
        QVERIFY(answeredFromTheCopy(database));

        // Inside the caller's transaction.
        const auto change = [&](SQLite::Database &writer) {
            writeDocuments(writer, random, 150);
            writer.exec("UPDATE archives SET suppliers_name = '鈴木物産', item_name = 'abc𠮷' WHERE id % 17 = 3");
            writer.exec("UPDATE electric_files SET is_trash = 1 - is_trash WHERE id % 9 = 4");
            writer.exec("UPDATE electric_files SET group_id = (id % 3) + 1 WHERE id % 11 = 5");
            writer.exec("UPDATE groups SET name = name || '２' WHERE id = 2");
            writer.exec("DELETE FROM archives WHERE id % 19 = 7");
            writer.exec("DELETE FROM electric_files WHERE id = (SELECT max(id) FROM electric_files WHERE id % 23 = 0)");
            // A record added to an old document: a new record id among that document's records.
            writer.exec("INSERT INTO archives (electric_file_id, archive_no, document_type_id, document_type_append_name,"
                        " item_name, trading_date, suppliers_name, money, remarks, record_version)"
                        " VALUES (5, 5, 1, '', '追加の事務用品', '2022-05-05 00:00:00', '山田商事', 777, '', 0)");
            // A replaced file: the text of the earlier one no longer counts.
            writer.exec("INSERT INTO physical_files (electric_file_id, filetype_id, original_filename, save_filename,"
                        " record_version) SELECT electric_file_id, 1, 'b.pdf', 'y.pdf', 0 FROM document_texts"
                        " WHERE physical_file_id % 7 = 1");
        };
        const auto changeCommitted = [&](SQLite::Database &writer) {
            SQLite::Transaction transaction(writer);
            change(writer);
            transaction.commit();
        };
        {
            SQLite::Database other(root.file(u"current\\db\\hozonix.db"_s).toStdString(),
                                   SQLite::OPEN_READWRITE);
            changeCommitted(other);
        }
        QVERIFY(expectThePlainSearchsRows(database, random, 120) > 0);
        changeCommitted(database);
        QVERIFY(expectThePlainSearchsRows(database, random, 120) > 0);

        // What a write of the connection itself has not committed is searched as it stands, and
        // is gone from the copy when it is rolled back.
        {
            SQLite::Transaction transaction(database);
            change(database);
            QVERIFY(!answeredFromTheCopy(database));
            QVERIFY(expectThePlainSearchsRows(database, random, 30) >= 0);
        }
        QVERIFY(answeredFromTheCopy(database));
        QVERIFY(expectThePlainSearchsRows(database, random, 60) > 0);

        // A few documents at a time, as the program changes them: each change is put in its place.
        const QStringList fewChanges {
            u"UPDATE archives SET item_name = '山田ＡＢＣ', suppliers_name = 'abc商事' WHERE id = (SELECT max(id) FROM archives) - %1"_s,
            u"UPDATE electric_files SET is_trash = 1 - is_trash WHERE id = %1 * 37 % (SELECT max(id) FROM electric_files) + 1"_s,
            u"UPDATE electric_files SET group_id = %1 % 4 WHERE id = %1 * 13 % (SELECT max(id) FROM electric_files) + 1"_s,
            u"DELETE FROM archives WHERE id = (SELECT min(id) FROM archives) + %1"_s,
            u"DELETE FROM electric_files WHERE id = %1 * 7 % (SELECT max(id) FROM electric_files) + 1"_s,
            // A document in the first gap of the ids: among the others, not after them.
            u"INSERT INTO electric_files (id, group_id, archive_filename, is_trash, record_version)"
            " SELECT min(id) + 1, 1, 'f.pdf', 0, 0 FROM electric_files e WHERE NOT EXISTS"
            " (SELECT 1 FROM electric_files f WHERE f.id = e.id + 1) AND id < (SELECT max(id) FROM electric_files);"
            " INSERT INTO archives (electric_file_id, archive_no, document_type_id, document_type_append_name, item_name,"
            " trading_date, suppliers_name, money, remarks, record_version)"
            " VALUES (last_insert_rowid(), 1, 1, '', '山田', '2022-03-04 00:00:00', '山田', %1, '', 0)"_s,
            // A value the copy leaves to the database.
            u"UPDATE archives SET money = 'abc', trading_date = '2022-1-1' WHERE id = (SELECT min(id) FROM archives) + %1 * 3"_s,
            u"INSERT INTO archives (electric_file_id, archive_no, document_type_id, document_type_append_name,"
            " item_name, trading_date, suppliers_name, money, remarks, record_version) VALUES"
            " (%1 * 3 % (SELECT max(id) FROM electric_files) + 1, 2, 1, '', '事務用品%1', '2021-02-03 00:00:00',"
            " '鈴木', %1, NULL, 0)"_s,
            u"INSERT INTO physical_files (electric_file_id, filetype_id, original_filename, save_filename, record_version)"
            " VALUES (%1 * 5 % (SELECT max(id) FROM electric_files) + 1, 1, 'c.pdf', 'z.pdf', 0)"_s,
        };
        for (int i = 0; i < 54; ++i) {
            if (i % 6 == 5) {
                SQLite::Transaction transaction(database);
                writeDocuments(database, random, 1 + int(random.bounded(3)));
                transaction.commit();
            } else {
                database.exec(fewChanges.at(i % fewChanges.size()).arg(i + 1).toStdString());
            }
            QVERIFY(expectThePlainSearchsRows(database, random, 4) >= 0);
        }

        {
            SQLite::Database other(root.file(u"current\\db\\hozonix.db"_s).toStdString(),
                                   SQLite::OPEN_READWRITE);
            SQLite::Transaction transaction(other);
            for (int i = 0; i < 25; ++i)
                other.exec("UPDATE archives SET money = money + 1");
            other.exec("UPDATE archives SET money = money - 25, item_name = item_name || 'Ｘ' WHERE id % 3 = 0");
            transaction.commit();
        }
        QVERIFY(expectThePlainSearchsRows(database, random, 120) > 0);
    }

    // Values that the program never writes but a store may hold (typed by hand, written by other
    // tools): dates in other forms, amounts as text, texts that are not UTF-8 or hold a NUL, a
    // trash mark or group that is not a number, a record without its document. The search judges
    // each of them as the plain conditions on the tables do.
    void oddValuesAreJudgedAsThePlainConditionsJudgeThem()
    {
        TestDataRoot root;
        QRandomGenerator random(7);
        SQLite::Database &database = HozonixDatabaseProvider().database()->database();
        addGroups(database);
        writeDocumentsCommitted(database, random, 400);
        QVERIFY(expectThePlainSearchsRows(database, random, 20) > 0);
        database.exec(
            "UPDATE archives SET trading_date = CASE id % 6 WHEN 0 THEN '2022-01-01' WHEN 1 THEN 20220101"
            " WHEN 2 THEN NULL WHEN 3 THEN '2022-01-01 24:00:00' WHEN 4 THEN '２０２２-01-01 00:00:00' ELSE x'3230' END"
            " WHERE id % 10 = 0;"
            "UPDATE archives SET money = CASE id % 4 WHEN 0 THEN NULL WHEN 1 THEN 'abc' WHEN 2 THEN 12.5"
            " ELSE -9223372036854775808 END WHERE id % 10 = 1;"
            "UPDATE archives SET item_name = CASE id % 4 WHEN 0 THEN x'e5b1b1' WHEN 1 THEN CAST(x'e5b1ff' AS TEXT)"
            " WHEN 2 THEN 'ab' || char(0) || '山田' ELSE NULL END, suppliers_name = CASE id % 3 WHEN 0 THEN NULL"
            " WHEN 1 THEN 42 ELSE CAST(x'ff41' AS TEXT) END, remarks = NULL WHERE id % 10 = 2;"
            "UPDATE electric_files SET is_trash = CASE id % 3 WHEN 0 THEN NULL WHEN 1 THEN 'x' ELSE 2 END WHERE id % 10 = 3;"
            "UPDATE electric_files SET group_id = CASE id % 3 WHEN 0 THEN 'x' WHEN 1 THEN 99 ELSE NULL END"
            " WHERE id % 10 = 4;"
            "UPDATE archives SET electric_file_id = CASE id % 2 WHEN 0 THEN 999999 ELSE NULL END WHERE id % 10 = 5;");
        QVERIFY(expectThePlainSearchsRows(database, random, 300) > 50);
    }

    // Each condition of the search on its own is answered through its index, in the count and in
    // the page of rows alike, on a store whose statistics the planner has read.
    void eachConditionUsesItsIndex_data()
    {
        QTest::addColumn<NewSearchParameter>("order");
        QTest::addColumn<QString>("index");
        QTest::newRow("supplier name") << NewSearchParameter {.suppliersName = ArchivesSuppliersName(u"山田"_s)}
                                       << u"archives_by_supplier"_s;
        QTest::newRow("item text") << NewSearchParameter {.itemName = ArchivesItemName(u"事務用品"_s)}
                                   << u"archives_text VIRTUAL TABLE INDEX"_s;
        QTest::newRow("remarks text") << NewSearchParameter {.remarks = ArchivesRemarks(u"株式会社"_s)}
                                      << u"archives_text VIRTUAL TABLE INDEX"_s;
        QTest::newRow("a week of dates")
            << NewSearchParameter {.tradingDateFrom = ArchivesTradingDate(QDate(2022, 3, 1).startOfDay()),
                                   .tradingDateTo = ArchivesTradingDate(QDate(2022, 3, 7).startOfDay())}
            << u"archives_by_trading_date"_s;
        QTest::newRow("a narrow amount range")
            << NewSearchParameter {.moneyFrom = ArchivesMoney(50000), .moneyTo = ArchivesMoney(50100)}
            << u"archives_by_money"_s;
    }

    void eachConditionUsesItsIndex()
    {
        QFETCH(NewSearchParameter, order);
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

        const ResultQuery where = search_conditions::where(order, search_index::available(database));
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
