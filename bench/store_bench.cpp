// The data layer at the size of years of records, each figure measured beside its reference in
// the same run. Prints rows of the table "| what | ours | reference | ratio |":
//   hozonix_bench_store generate <data home> [documents]  builds the large store
//   hozonix_bench_store queries <data home>                newest list, search, edit load, group data
//   hozonix_bench_store register <data home> [count]       registrations of 1 MB files
//   hozonix_bench_store pending <data home> [count]        pending documents registered one after another
//   hozonix_bench_store startup <fumidex> <minimal window> <data home>
#include "application/intake/pending_documents.h"
#include "application/intake/pending_registration.h"
#include "application/services/duplicates/duplicate_check_service.h"
#include "application/services/export/search_export_service.h"
#include "application/services/file_data/file_data_service.h"
#include "application/services/history/document_history_service.h"
#include "application/services/reading/document_text.h"
#include "application/services/version/version_service.h"
#include "domain/providers/document_types_list.h"
#include "domain/providers/file_types_list.h"
#include "infrastructure/database/connection_registry.h"
#include "infrastructure/database/queries/main_view_query_provider.h"
#include "infrastructure/database/queries/new_search_query_provider.h"
#include "infrastructure/database/search/search_conditions.h"
#include "infrastructure/database/queries/list_query_texts.h"
#include "infrastructure/database/search/search_snapshot.h"
#include "infrastructure/database/tables/document_history_content.h"
#include "utilities/clock.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <SQLiteCpp/VariadicBind.h>

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

using namespace hozonix;
using namespace Qt::StringLiterals;

namespace {

constexpr int groupCount = 50;
constexpr int supplierCount = 5000;
constexpr int documentsPerGroup = 40;
const std::string notDeleted = "9999-12-31 23:59:59";

QString supplierName(int index)
{
    return u"株式会社取引先%1商事"_s.arg(index, 4, 10, QChar(u'0'));
}

QString stamp(const QDateTime &time)
{
    return time.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// One information record of a generated document: what the search and the lists look at.
struct GeneratedRecord
{
    QString supplier;
    QDate tradingDate;
    qint64 money;
};

GeneratedRecord generatedRecord(QRandomGenerator &random, const QDate &registered)
{
    return {supplierName(int(random.bounded(supplierCount))), registered.addDays(-qint64(random.bounded(60))),
            qint64(random.bounded(1000, 5'000'000))};
}

// Inserts one row: the values bound in order, the statement run and made ready for the next.
template<typename... Values>
void insertRow(SQLite::Statement &statement, const Values &...values)
{
    SQLite::bind(statement, values...);
    statement.exec();
    statement.reset();
}

// The store is written with the program's own schema (the first open makes the tables and their
// indexes) and filled with plain inserts in one transaction; stored files are not written, as no
// measured step reads them. The search index and the look-up indexes are dropped for the filling,
// as an installation without them leaves a store: the next open makes and fills them at once.
int generate(int documents)
{
    VersionService().setVersion();
    const QString path = HozonixDatabaseProvider().filePath();
    FileDataService().getGroups();
    ConnectionRegistry::instance().closeAll();

    SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE);
    for (const char *statement :
         {"DROP TABLE supplier_names", "DROP TABLE archives_text", "DROP TRIGGER supplier_names_after_insert",
          "DROP TRIGGER supplier_names_after_delete", "DROP TRIGGER supplier_names_after_update",
          "DROP TRIGGER archives_text_after_insert", "DROP TRIGGER archives_text_after_delete",
          "DROP TRIGGER archives_text_after_update", "DROP INDEX archives_by_supplier",
          "DROP INDEX archives_by_trading_date", "DROP INDEX archives_by_money"})
        database.exec(statement);
    for (const char *table : {"archive", "document", "file"}) {
        for (const char *change : {"insert", "delete", "update"})
            database.exec(std::string("DROP TRIGGER search_changes_after_") + table + "_" + change);
    }
    database.exec("DROP TABLE search_changes");
    database.exec("PRAGMA foreign_keys = ON");
    SQLite::Transaction transaction(database);
    const QDateTime start(QDate(2017, 1, 4), QTime(9, 0));

    SQLite::Statement group(database, "INSERT INTO groups (name, created_at, updated_at, deleted_at, record_version) "
                                      "VALUES (?, ?, ?, ?, 0)");
    const std::string started = stamp(start).toStdString();
    for (int i = 1; i <= groupCount; ++i)
        insertRow(group, u"案件%1　取引関係書類"_s.arg(i).toStdString(), started, started, notDeleted);
    SQLite::Statement supplier(database, "INSERT INTO suppliers (name, abbreviation, sort_order, created_at, updated_at, "
                                         "deleted_at, record_version) VALUES (?, ?, 0, ?, ?, ?, 0)");
    for (int i = 0; i < supplierCount; ++i)
        insertRow(supplier, supplierName(i).toStdString(), supplierName(i).toStdString(), started, started, notDeleted);

    SQLite::Statement document(database, "INSERT INTO electric_files (group_id, archive_filename, is_trash, created_at, "
                                         "updated_at, deleted_at, record_version) VALUES (?, ?, ?, ?, ?, ?, 0)");
    SQLite::Statement file(database, "INSERT INTO physical_files (electric_file_id, filetype_id, original_filename, "
                                     "save_filename, created_at, updated_at, deleted_at, record_version) "
                                     "VALUES (?, 1, ?, ?, ?, ?, ?, 0)");
    SQLite::Statement digest(database, "INSERT INTO file_hashes (physical_file_id, sha256, size) VALUES (?, ?, ?)");
    SQLite::Statement archive(database, "INSERT INTO archives (electric_file_id, archive_no, document_type_id, "
                                        "document_type_append_name, item_name, denpyo_no, trading_date, suppliers_name, "
                                        "money, remarks, created_at, updated_at, deleted_at, record_version) "
                                        "VALUES (?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    const qint64 documentTypes[] = {1, 2, 3, 4, 99};
    const int groupedEvery = documents / (groupCount * documentsPerGroup);
    QRandomGenerator random(2017);
    // Ten years of documents, the newest last, as they would have been registered.
    const qint64 secondsPerDocument = std::max<qint64>(1, qint64(3650) * 86400 / documents);
    for (int i = 0; i < documents; ++i) {
        const QDateTime registered = start.addSecs(i * secondsPerDocument);
        const int64_t id = i + 1;
        const int groupId = groupedEvery > 0 && i % groupedEvery == 0 && i / groupedEvery < groupCount * documentsPerGroup
            ? 1 + (i / groupedEvery) % groupCount
            : 0;
        const std::string registeredAt = stamp(registered).toStdString();
        const GeneratedRecord first = generatedRecord(random, registered.date());
        const int isTrash = random.bounded(100) < 5 ? 1 : 0;
        insertRow(document, groupId, QString(first.supplier % u"_請求書"_s % QString::number(id) % u".pdf"_s).toStdString(),
                  isTrash, registeredAt, registeredAt, notDeleted);

        // One in twenty-five had its file replaced once; the earlier file stays recorded.
        for (int version = 0; version < (i % 25 == 0 ? 2 : 1); ++version) {
            const QDateTime saved = registered.addSecs(version * 86400);
            const std::string savedAt = stamp(saved).toStdString();
            insertRow(file, id, u"/home/jimu/スキャン/scan_%1.pdf"_s.arg(id).toStdString(),
                      QString(saved.toString(u"yyyyMMddHHmmsszzz"_s) % u".pdf"_s).toStdString(), savedAt, savedAt,
                      notDeleted);
            // As registration records it: the digest of the stored bytes (here of a stand-in).
            const QByteArray stored = QByteArray::number(database.getLastInsertRowid());
            insertRow(digest, database.getLastInsertRowid(),
                      QCryptographicHash::hash(stored, QCryptographicHash::Sha256).toHex().toStdString(),
                      int64_t(200'000 + stored.size()));
        }

        const int records = 1 + int(random.bounded(4));
        for (int no = 1; no <= records; ++no) {
            const GeneratedRecord record = no == 1 ? first : generatedRecord(random, registered.date());
            const int64_t documentType = documentTypes[random.bounded(5)];
            const std::string remarks = no == 1 && i % 3 == 0 ? "月末締め翌月払い" : "";
            insertRow(archive, id, no, documentType, u"事務用品　第%1回納品分"_s.arg(no).toStdString(),
                      u"Ｎｏ．%1-%2"_s.arg(id).arg(no).toStdString(), stamp(record.tradingDate.startOfDay()).toStdString(),
                      record.supplier.toStdString(), int64_t(record.money), remarks, registeredAt, registeredAt, notDeleted);
        }
    }
    transaction.commit();
    database.exec("ANALYZE");
    const qint64 records = database.execAndGet("SELECT count(*) FROM archives").getInt64();
    std::printf("generated %d documents with %lld information records, %d groups, %d suppliers\n", documents,
                static_cast<long long>(records), groupCount, supplierCount);
    return 0;
}

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median of several runs after one warm-up run.
double medianMilliseconds(int runs, const std::function<void()> &step)
{
    step();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(milliseconds(timer));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QString formatMilliseconds(double value)
{
    return value < 10 ? u"%1 ms"_s.arg(value, 0, 'f', 2) : u"%1 ms"_s.arg(value, 0, 'f', 1);
}

void printRow(const QString &what, const QString &ours, const QString &reference, const QString &ratio)
{
    std::printf("| %s | %s | %s | %s |\n", qPrintable(what), qPrintable(ours), qPrintable(reference), qPrintable(ratio));
    std::fflush(stdout);
}

void printTimes(const QString &what, double ours, const QString &referenceName, double reference)
{
    printRow(what, formatMilliseconds(ours), referenceName % u' ' % formatMilliseconds(reference),
             u"%1x"_s.arg(ours / reference, 0, 'f', 2));
}

void printSpeedup(const QString &what, double ours, const QString &referenceName, double reference)
{
    printRow(what, formatMilliseconds(ours), referenceName % u' ' % formatMilliseconds(reference),
             u"%1x faster"_s.arg(reference / ours, 0, 'f', 0));
}

// The floor for a query: one prepared statement, every column of every row copied out. Returns
// the first column of the rows that are integers (the ids of a "SELECT *").
class RawQuery
{
public:
    RawQuery(SQLite::Database &database, const QString &sql)
        : m_statement(database, sql.toStdString())
    {
    }

    std::vector<qint64> run(const QStringList &arguments = {})
    {
        m_statement.reset();
        for (int i = 0; i < arguments.size(); ++i)
            m_statement.bind(i + 1, arguments[i].toStdString());
        std::vector<qint64> ids;
        while (m_statement.executeStep()) {
            for (int column = 0; column < m_statement.getColumnCount(); ++column) {
                const SQLite::Column value = m_statement.getColumn(column);
                if (value.isInteger()) {
                    if (column == 0)
                        ids.push_back(value.getInt64());
                } else {
                    m_text.assign(value.getText());
                }
            }
        }
        return ids;
    }

private:
    SQLite::Statement m_statement;
    std::string m_text;
};

// Reads what the edit screen loads for one document, the way the program's statements ask for it.
struct RawEditLoad
{
    explicit RawEditLoad(SQLite::Database &database)
        : document(database, u"SELECT * FROM electric_files WHERE id = ?"_s)
        , files(database, u"SELECT * FROM physical_files WHERE electric_file_id = ? ORDER BY id desc"_s)
        , archives(database, u"SELECT * FROM archives WHERE electric_file_id = ?"_s)
    {
    }
    void run(qint64 id)
    {
        const QStringList argument {QString::number(id)};
        document.run(argument);
        files.run(argument);
        archives.run(argument);
    }
    RawQuery document;
    RawQuery files;
    RawQuery archives;
};

// The group management page: every group, its documents, and each one's first record.
struct RawGroupData
{
    explicit RawGroupData(SQLite::Database &database)
        : groups(database, u"SELECT * FROM groups"_s)
        , documents(database, u"SELECT * FROM electric_files WHERE group_id = ?"_s)
        , firstRecord(database, u"SELECT * FROM archives WHERE electric_file_id = ? and archive_no = 1"_s)
    {
    }
    void run()
    {
        for (qint64 group : groups.run())
            for (qint64 document : documents.run({QString::number(group)}))
                firstRecord.run({QString::number(document)});
    }
    RawQuery groups;
    RawQuery documents;
    RawQuery firstRecord;
};

// One search of the bench: its conditions and what they find in the generated store.
struct SearchCase
{
    QString what;
    NewSearchParameter conditions;
};

ArchivesTradingDate day(int year, int month, int dayOfMonth)
{
    return ArchivesTradingDate(QDate(year, month, dayOfMonth).startOfDay());
}

// Every kind of condition alone, the common and the rare, and all of them together. The items are
// "事務用品　第N回納品分" (N is the record's number, one to four), a third of the documents' first
// records have the remarks "月末締め翌月払い", 5 % of the documents are in the trash.
const QList<SearchCase> &searchCases()
{
    static const QList<SearchCase> cases {
        {u"supplier and a year of dates"_s,
         {.tradingDateFrom = day(2021, 4, 1), .tradingDateTo = day(2022, 3, 31),
          .suppliersName = ArchivesSuppliersName(u"取引先0042"_s)}},
        // The fourth record of a document: one record in ten.
        {u"item text in one record in ten"_s, {.itemName = ArchivesItemName(u"第4回納"_s)}},
        {u"item text in every record"_s, {.itemName = ArchivesItemName(u"事務用品"_s)}},
        {u"item text of one character, in every record"_s, {.itemName = ArchivesItemName(u"納"_s)}},
        {u"remarks of two characters"_s, {.remarks = ArchivesRemarks(u"月末"_s)}},
        {u"ten years of dates and a wide amount range"_s,
         {.tradingDateFrom = day(2016, 1, 1), .tradingDateTo = day(2026, 12, 31), .moneyFrom = ArchivesMoney(1000),
          .moneyTo = ArchivesMoney(4'000'000)}},
        {u"a group name"_s, {.groupName = GroupName(u"案件1"_s)}},
        {u"the trash"_s, {.isTrash = ElectricFileIsTrash(1)}},
        {u"no condition (every record not in the trash)"_s, {}},
        {u"item, supplier, five years and an amount together"_s,
         {.tradingDateFrom = day(2019, 1, 1), .tradingDateTo = day(2023, 12, 31), .moneyFrom = ArchivesMoney(10000),
          .suppliersName = ArchivesSuppliersName(u"取引先00"_s), .itemName = ArchivesItemName(u"第2回"_s)}},
    };
    return cases;
}

double searchMilliseconds(const SearchCase &search, int runs)
{
    return medianMilliseconds(runs, [&] { FileDataService().newSearchRequest(search.conditions, documentTypesListProvider()); });
}

// A copy of the main database with the program's indexes dropped: the tables exactly as they
// are created without them.
QString copyWithoutIndexes(const QString &source, const QDir &folder)
{
    const QString copy = folder.filePath(u"without-indexes.db"_s);
    QFile::copy(source, copy);
    SQLite::Database database(copy.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Statement indexes(database, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
    QStringList names;
    while (indexes.executeStep())
        names.append(QString::fromStdString(indexes.getColumn(0).getString()));
    for (const QString &name : names)
        database.exec(u"DROP INDEX %1"_s.arg(name).toStdString());
    database.exec("ANALYZE");
    return copy;
}

struct FirstSearches
{
    QStringList searches; // each as long as it took, the database's while the copy was read
    double copyIn = 0;    // from the search screen's opening to the copy in use
};

// Opens the search screen as the program does (the copy starts being read aside) and searches at
// once: for a supplier and a year, for an item text in every record, with no condition.
FirstSearches firstSearches(const DocumentTypesList &documentTypes)
{
    SQLite::Database &database = HozonixDatabaseProvider().database()->database();
    const std::shared_ptr<SearchSnapshot> copy = SearchSnapshot::of(database);
    QElapsedTimer sinceOpening;
    sinceOpening.start();
    FileDataService().prepareSearch();
    FirstSearches first;
    for (const int which : {0, 2, 8}) {
        QElapsedTimer timer;
        timer.start();
        FileDataService().newSearchRequest(searchCases().at(which).conditions, documentTypes);
        first.searches.append(formatMilliseconds(milliseconds(timer)) % (copy->readingAside() ? u""_s : u" (copy)"_s));
    }
    while (copy->readingAside())
        QThread::msleep(1);
    FileDataService().newSearchRequest(searchCases().constFirst().conditions, documentTypes);
    first.copyIn = milliseconds(sinceOpening);
    return first;
}

// What the copy of the searched columns costs: its first read (at the first search after the
// program's start), the memory it keeps, and bringing it up to date after a change.
void searchCopy()
{
    ConnectionRegistry::instance().closeAll();
    FileDataService().getGroups(); // the program's open, before any search
    const SearchCase &everyRecord = searchCases().at(2);
    const FirstSearches first = firstSearches(documentTypesListProvider());
    const double later = searchMilliseconds(everyRecord, 15);
    SQLite::Database &database = HozonixDatabaseProvider().database()->database();
    const std::shared_ptr<SearchSnapshot> copy = SearchSnapshot::of(database);
    printRow(u"search: the first ones after the search screen opens, while the copy is read aside"_s,
             first.searches.join(u" / "_s), u"the item text search later "_s % formatMilliseconds(later), QString());
    printRow(u"search: the copy read aside and in use, from the screen's opening"_s, formatMilliseconds(first.copyIn),
             QString(), QString());
    printRow(u"search: memory of the copy of the searched columns"_s,
             u"%1 MB"_s.arg(double(copy->memoryBytes()) / (1024 * 1024), 0, 'f', 1),
             u"database file %1 MB"_s.arg(double(QFileInfo(HozonixDatabaseProvider().filePath()).size()) / (1024 * 1024), 0, 'f', 0),
             QString());
    // A document edited before each search: the copy reads that document again.
    qint64 round = 0;
    const double afterChange = medianMilliseconds(15, [&] {
        database.exec(u"UPDATE archives SET remarks = '変更%1' WHERE id = (SELECT max(id) / 2 FROM archives)"_s.arg(++round)
                          .toStdString());
        FileDataService().newSearchRequest(everyRecord.conditions, documentTypesListProvider());
    });
    printTimes(u"search: the next one after a document was edited"_s, afterChange, u"without the edit"_s, later);
}

int queries()
{
    const QString path = HozonixDatabaseProvider().filePath();
    const DocumentTypesList &documentTypes = documentTypesListProvider();
    SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
    QTemporaryDir scratch(QDir(QFileInfo(path).absolutePath()).filePath(u"../../bench-XXXXXX"_s));
    SQLite::Database bare(copyWithoutIndexes(path, QDir(scratch.path())).toStdString(), SQLite::OPEN_READONLY);
    constexpr int runs = 25;

    // The newest list.
    RawQuery newest(raw, MainViewQueryProvider::query());
    const double oursNewest = medianMilliseconds(runs, [&] { FileDataService().getMainViewResult(documentTypes); });
    const double rawNewest = medianMilliseconds(runs, [&] { newest.run(); });
    RawQuery bareNewest(bare, MainViewQueryProvider::query());
    const double bareNewestTime = medianMilliseconds(3, [&] { bareNewest.run(); });
    printTimes(u"newest list (100 records)"_s, oursNewest, u"raw SQL"_s, rawNewest);
    printSpeedup(u"newest list"_s, oursNewest, u"no indexes"_s, bareNewestTime);

    // Searches (the count and the list) against the same conditions as plain LIKE conditions on the
    // columns: what the copy of the searched columns and the indexes save.
    for (const SearchCase &search : searchCases()) {
        const ResultQuery where = search_conditions::where(search.conditions);
        RawQuery searchCount(raw, list_query::countSelect % u' ' % where.whereQuery);
        RawQuery searchList(raw, list_query::baseSelect % u' ' % where.whereQuery % u' ' % list_query::orderBy
                                     % u" LIMIT "_s % QString::number(NewSearchQueryProvider::limit));
        const double ours = searchMilliseconds(search, runs);
        const double plain = medianMilliseconds(5, [&] {
            searchCount.run(where.valueQuerys);
            searchList.run(where.valueQuerys);
        });
        printSpeedup(u"search: "_s % search.what % u" (count and list)"_s, ours, u"plain LIKE (raw SQL)"_s, plain);
    }
    searchCopy();

    // Loading documents for the edit screen: ten spread over the store, one after another.
    const qint64 last = raw.execAndGet("SELECT max(id) FROM electric_files").getInt64();
    QList<qint64> ids;
    for (int i = 1; i <= 10; ++i)
        ids.append(last * i / 10);
    RawEditLoad rawEdit(raw);
    RawEditLoad bareEdit(bare);
    const double oursEdit = medianMilliseconds(runs, [&] {
        for (qint64 id : ids)
            FileDataService().getFileInformationUpdateByElectricFileId(id);
    }) / ids.size();
    const double rawEdit1 = medianMilliseconds(runs, [&] {
        for (qint64 id : ids)
            rawEdit.run(id);
    }) / ids.size();
    const double bareEdit1 = medianMilliseconds(1, [&] {
        for (qint64 id : ids)
            bareEdit.run(id);
    }) / ids.size();
    printTimes(u"edit screen: load one document"_s, oursEdit, u"raw SQL"_s, rawEdit1);
    printSpeedup(u"edit screen: load one document"_s, oursEdit, u"no indexes"_s, bareEdit1);

    // The group management page.
    RawGroupData rawGroups(raw);
    RawGroupData bareGroups(bare);
    const double oursGroups = medianMilliseconds(runs, [&] { FileDataService().getGroupManagement(); });
    const double rawGroupsTime = medianMilliseconds(runs, [&] { rawGroups.run(); });
    QElapsedTimer timer;
    timer.start();
    bareGroups.run();
    const double bareGroupsTime = milliseconds(timer);
    printTimes(u"group management page (%1 groups, %2 documents)"_s.arg(groupCount).arg(groupCount * documentsPerGroup),
               oursGroups, u"raw SQL"_s, rawGroupsTime);
    printSpeedup(u"group management page"_s, oursGroups, u"no indexes"_s, bareGroupsTime);
    return 0;
}

void runCommand(const QString &program, const QStringList &arguments)
{
    if (QProcess::execute(program, arguments) != 0)
        throw std::runtime_error(qPrintable(program % u" failed"_s));
}

// Registrations of 1 MB files through the program against cp of the same files, sync, and the
// same rows inserted one document per transaction.
// Copies a file the plain way and makes it durable: the bytes, then the folder's entry.
void durableCopy(const QString &source, const QString &target)
{
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(in.readAll()) != in.size()
        || !out.flush() || ::fsync(out.handle()) != 0)
        throw std::runtime_error("cannot copy a file");
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder < 0 || ::fsync(folder) != 0)
        throw std::runtime_error("cannot flush a folder");
    ::close(folder);
}

// `count` files of 1 MB of random bytes (incompressible, like scans), flushed to the disk.
QStringList randomSources(const QTemporaryDir &sources, int count, quint32 seed)
{
    QStringList paths;
    QRandomGenerator random(seed);
    for (int i = 0; i < count; ++i) {
        QByteArray bytes(1024 * 1024, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        const QString path = QDir(sources.path()).filePath(u"請求書 %1.pdf"_s.arg(i + 1));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write a source file");
        paths.append(path);
    }
    runCommand(u"sync"_s, {});
    return paths;
}

// The same durable work as a registration done by hand: each file copied and flushed, its folder
// flushed, then one transaction for the document's rows. Milliseconds for all of `paths`.
double durableReference(const QStringList &paths)
{
    ConnectionRegistry::instance().closeAll();
    const QString path = HozonixDatabaseProvider().filePath();
    QTemporaryDir target(QDir(QFileInfo(path).absolutePath()).filePath(u"../../copy-XXXXXX"_s));
    runCommand(u"sync"_s, {});
    SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Statement document(database, "INSERT INTO electric_files (group_id, archive_filename, is_trash, created_at, "
                                         "updated_at, deleted_at, record_version) VALUES (0, ?, 0, ?, ?, ?, 0)");
    SQLite::Statement file(database, "INSERT INTO physical_files (electric_file_id, filetype_id, original_filename, "
                                     "save_filename, created_at, updated_at, deleted_at, record_version) "
                                     "VALUES (?, 1, ?, ?, ?, ?, ?, 0)");
    SQLite::Statement archive(database, "INSERT INTO archives (electric_file_id, archive_no, document_type_id, "
                                        "document_type_append_name, item_name, denpyo_no, trading_date, suppliers_name, "
                                        "money, remarks, created_at, updated_at, deleted_at, record_version) "
                                        "VALUES (?, 1, 1, '', ?, '', ?, ?, 10800, '', ?, ?, ?, 0)");
    const std::string now = stamp(QDateTime::currentDateTime()).toStdString();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < paths.size(); ++i) {
        durableCopy(paths[i], QDir(target.path()).filePath(u"%1.pdf"_s.arg(i)));
        SQLite::Transaction transaction(database);
        insertRow(document, QFileInfo(paths[i]).fileName().toStdString(), now, now, notDeleted);
        const int64_t id = database.getLastInsertRowid();
        insertRow(file, id, paths[i].toStdString(), std::string("x.pdf"), now, now, notDeleted);
        insertRow(archive, id, std::string("事務用品"), std::string("2026-12-01 00:00:00"), supplierName(i).toStdString(),
                  now, now, notDeleted);
        transaction.commit();
    }
    return milliseconds(timer);
}

int registrations(int count)
{
    QTemporaryDir sources(QDir(QDir::tempPath()).filePath(u"hozonix-sources-XXXXXX"_s));
    const QStringList paths = randomSources(sources, count, 11);

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        FileDataService service;
        const QString saved = service.fileSave(paths[i], FileTypesList::getIdByExtension(u"pdf"_s));
        service.create({{GroupId(0), ElectricFileArchiveFilename(QFileInfo(paths[i]).fileName()), ElectricFileIsTrash(0)},
                        {FileTypeId(1), PhysicalFileOriginalFilename(paths[i]), PhysicalFileSaveFilename(saved)},
                        {{ArchivesNo(1), DocumentTypeId(1), std::nullopt, ArchivesItemName(u"事務用品"_s),
                          std::nullopt, ArchivesTradingDate(QDate(2026, 12, 1).startOfDay()),
                          ArchivesSuppliersName(supplierName(i)), ArchivesMoney(10800), std::nullopt}}});
    }
    const double ours = milliseconds(timer);
    // The part of those registrations that the history entry took: the same entries written again
    // inside transactions that are then dropped (the registration's own commit pays the flush).
    const qint64 lastId = HozonixDatabaseProvider().database()->database().execAndGet("SELECT max(id) FROM electric_files").getInt64();
    const QString state = DocumentHistoryService().entriesOf(lastId).value(0).changes;
    const auto timeEntries = [count](qint64 document, const QString &kind, const QString &changes) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < count; ++i) {
            HozonixDatabaseProvider provider;
            DbTransaction transaction(*provider.database());
            provider.history.transAppend(transaction, document, kind, changes);
        }
        return milliseconds(clock);
    };
    const double history = timeEntries(lastId, history_kind::registration, state);
    printRow(u"history entries of those %1 registrations"_s.arg(count), formatMilliseconds(history),
             u"the registrations %1 s"_s.arg(ours / 1000, 0, 'f', 2), u"%1 %"_s.arg(100 * history / ours, 0, 'f', 1));

    // Corrections of one amount each, and their history entries alone.
    timer.restart();
    for (int i = 1; i <= count; ++i) {
        FileDataService service;
        FileInformationUpdate loaded = service.getFileInformationUpdateByElectricFileId(i);
        const Archive &archive = loaded.archives.first();
        service.update({{ElectricFileId(i), *loaded.electricFile.groupId, *loaded.electricFile.archiveFilename,
                         *loaded.electricFile.isTrash, *loaded.electricFile.recordVersion},
                        std::nullopt,
                        {{archive.id, *archive.electricFileId, *archive.archivesNo, *archive.documentTypeId,
                          archive.documentTypeAppendName, archive.itemName, archive.archivesDenpyoNo,
                          *archive.archivesTradingDate, *archive.archivesSupliersName,
                          ArchivesMoney(archive.archivesMoney->value() + 1), archive.archivesRemarks}}});
    }
    const double updates = milliseconds(timer);
    const double updateHistory =
        timeEntries(count, history_kind::correction, DocumentHistoryService().entriesOf(count).value(0).changes);
    printRow(u"history entries of %1 corrections of an amount"_s.arg(count), formatMilliseconds(updateHistory),
             u"the corrections %1 s"_s.arg(updates / 1000, 0, 'f', 2),
             u"%1 %"_s.arg(100 * updateHistory / updates, 0, 'f', 1));
    const double reference = durableReference(paths);
    printRow(u"%1 registrations of a 1 MB file"_s.arg(count), u"%1 s"_s.arg(ours / 1000, 0, 'f', 2),
             u"copy + fsync of file and folder + raw inserts %1 s"_s.arg(reference / 1000, 0, 'f', 2), u"%1x"_s.arg(ours / reference, 0, 'f', 2));
    return 0;
}

// A user who has checked every document: yes to each question.
class YesAnswers final : public UserQuestions
{
public:
    QCoro::Task<bool> confirm(QString, QString) override { co_return true; }
    QCoro::Task<std::optional<QString>> chooseSavePath(QString, QStringList) override { co_return std::nullopt; }
    QCoro::Task<std::optional<Secret>> askPassword(QString, bool) override { co_return std::nullopt; }
    std::unique_ptr<Progress> showProgress(QString) override { return std::make_unique<Unseen>(); }

private:
    struct Unseen final : Progress
    {
        ProgressCallback reporter() override { return {}; }
    };
};

// Pending documents already read, registered one after another as the registration screen does
// (the file still as listed, the pending ones compared, the duplicate check, the copy and the
// records), against the durable reference for as many other files.
int pendingRegistrations(int count)
{
    QTemporaryDir sources(QDir(QDir::tempPath()).filePath(u"hozonix-pending-XXXXXX"_s));
    const int warmUp = 10;
    const QStringList paths = randomSources(sources, count + warmUp, 23);
    PendingDocuments &pending = PendingDocuments::instance();
    pending.add(paths);
    while (pending.readCount() < paths.size())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    YesAnswers answers;
    QElapsedTimer timer;
    for (int i = 0; i < paths.size(); ++i) {
        // The first ones are not counted: they warm the store up, as earlier registrations have.
        if (i == warmUp)
            timer.start();
        FileInformationCreate record = FileInformationCreate::startingForm();
        record.physicalFile.originalFilename = PhysicalFileOriginalFilename(paths[i]);
        record.physicalFile.fileTypeId = FileTypeId(1);
        Archive &first = record.archives.first();
        first.documentTypeId = DocumentTypeId(1);
        first.itemName = ArchivesItemName(u"事務用品"_s);
        first.archivesTradingDate = ArchivesTradingDate(QDate(2026, 12, 1).startOfDay());
        // A month's documents come from the usual suppliers: ten here, met first in the warm-up.
        first.archivesSupliersName = ArchivesSuppliersName(supplierName(i % warmUp));
        first.archivesMoney = ArchivesMoney(10800 + i);
        PendingRegistration registration(answers, pending);
        if (QCoro::waitFor(registration.run(record)).outcome != DocumentRegistration::Outcome::registered)
            throw std::runtime_error("a pending document was not registered");
    }
    const double ours = milliseconds(timer);
    QTemporaryDir others(QDir(QDir::tempPath()).filePath(u"hozonix-sources-XXXXXX"_s));
    const double reference = durableReference(randomSources(others, count, 29));
    printRow(u"%1 pending documents registered one after another, per document"_s.arg(count),
             formatMilliseconds(ours / count),
             u"copy + fsync of file and folder + raw inserts "_s % formatMilliseconds(reference / count),
             u"%1x"_s.arg(ours / reference, 0, 'f', 2));
    return 0;
}

// The first open of a store written without the history: one entry for each document, once.
int historyBegin()
{
    const QString path = HozonixDatabaseProvider().filePath();
    QElapsedTimer timer;
    timer.start();
    SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
    const qint64 documents = raw.execAndGet("SELECT count(*) FROM electric_files").getInt64();
    SQLite::Statement everything(raw, list_query::baseSelect.toStdString());
    while (everything.executeStep()) {
    }
    const double reading = milliseconds(timer);
    timer.restart();
    HozonixDatabaseProvider().database();
    const double begun = milliseconds(timer);
    printRow(u"history begun for %1 documents stored before it (once, at the first open)"_s.arg(documents),
             u"%1 s"_s.arg(begun / 1000, 0, 'f', 2), u"reading every record %1 s"_s.arg(reading / 1000, 0, 'f', 2),
             u"%1x"_s.arg(begun / reading, 0, 'f', 1));

    // "履歴の検証" (and the history's share of "要件の確認") over a registration entry for every
    // document, against its budget.
    {
        HozonixDatabaseProvider provider;
        DbTransaction transaction(*provider.database());
        SQLite::Statement ids(transaction.database(), "SELECT id FROM electric_files ORDER BY id");
        while (ids.executeStep()) {
            const qint64 id = ids.getColumn(0).getInt64();
            provider.history.transAppend(
                transaction, id, history_kind::registration,
                u"{\"file\":\"請求書%1.pdf\",\"group_id\":0,\"is_trash\":0,\"records\":[{\"archive_no\":1,"
                "\"document_type_id\":1,\"document_type_append_name\":\"\",\"item_name\":\"事務用品\",\"denpyo_no\":\"\","
                "\"trading_date\":\"2026-12-01\",\"suppliers_name\":\"%2\",\"money\":10800,\"remarks\":\"\"}]}"_s
                    .arg(id)
                    .arg(supplierName(int(id))));
        }
        transaction.commit();
    }
    constexpr double budget = 2000;
    qint64 entries = 0;
    const double check = medianMilliseconds(3, [&] { entries = DocumentHistoryService().check().entries; });
    printRow(u"履歴の検証 of %1 entries (every chain value, the newest backup compared)"_s.arg(entries),
             u"%1 s"_s.arg(check / 1000, 0, 'f', 2), u"budget %1 s"_s.arg(budget / 1000, 0, 'f', 2),
             u"%1x"_s.arg(check / budget, 0, 'f', 2));
    return 0;
}

// Every record that is not in the trash, as CSV, against sqlite3 -csv on the same query.
int exportCsv()
{
    const QString path = HozonixDatabaseProvider().filePath();
    QTemporaryDir folder(QDir(QFileInfo(path).absolutePath()).filePath(u"../../export-XXXXXX"_s));
    const QList<ExportColumn> columns = searchExportColumns();
    const NewSearchParameter everything;
    qint64 records = 0;
    const double ours = medianMilliseconds(3, [&] {
        records = SearchExportService().exportCsv(everything, columns, documentTypesListProvider(),
                                                  QDir(folder.path()).filePath(u"ours.csv"_s), {});
    });
    const QString sql = list_query::baseSelect % u" WHERE is_trash = 0 "_s % list_query::orderBy;
    const QString reference = QDir(folder.path()).filePath(u"sqlite3.csv"_s);
    const double sqlite = medianMilliseconds(3, [&] {
        QProcess process;
        process.setStandardOutputFile(reference);
        process.start(u"sqlite3"_s, {u"-csv"_s, path, sql});
        if (!process.waitForFinished(600'000) || process.exitCode() != 0)
            throw std::runtime_error("sqlite3 failed");
    });
    printTimes(u"CSV of %1 records (every one not in the trash)"_s.arg(records), ours, u"sqlite3 -csv"_s, sqlite);
    return 0;
}

qint64 monotonicNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct StartupFigures
{
    double milliseconds = 0;
    double residentMegabytes = 0;
    // The program's own marks of its start ("startup <step> <ms since launch>" on its error output).
    QMap<QString, double> steps;
};

// Starts a program that reports, once its window shows its content, the milliseconds since it
// was launched (fixed waits left out) and its resident memory in kB.
StartupFigures launch(const QString &program, const QString &dataHome, const QStringList &arguments = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, dataHome);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"HOZONIX_STARTUP_PROBE"_s, QString::number(monotonicNanoseconds()));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60'000) || process.exitCode() != 0)
        throw std::runtime_error(qPrintable(program % u" did not report its start"_s));
    const QStringList figures = QString::fromUtf8(process.readAllStandardOutput()).trimmed().split(u' ');
    if (figures.size() != 2)
        throw std::runtime_error(qPrintable(program % u" printed no figures"_s));
    StartupFigures started {figures[0].toDouble(), figures[1].toDouble() / 1024, {}};
    for (const QString &line : QString::fromUtf8(process.readAllStandardError()).split(u'\n')) {
        if (!line.startsWith(u"startup "_s))
            continue;
        const qsizetype lastSpace = line.lastIndexOf(u' ');
        started.steps.insert(line.mid(8, lastSpace - 8), line.mid(lastSpace + 1).toDouble());
    }
    return started;
}

int startup(const QString &program, const QString &minimal, const QString &dataHome)
{
    // The second reference shows one line of Japanese text: loading the CJK font and drawing its
    // glyphs is a part of the program's start that an empty window does not have.
    const QStringList japanese {u"株式会社取引先 請求書 領収書 契約書 注文書 2024/01/31 ¥12,345"_s};
    constexpr int runs = 5;
    std::vector<StartupFigures> ours, empty, text;
    launch(program, dataHome);
    launch(minimal, dataHome);
    for (int i = 0; i < runs; ++i) {
        ours.push_back(launch(program, dataHome));
        empty.push_back(launch(minimal, dataHome));
        text.push_back(launch(minimal, dataHome, japanese));
    }
    const auto median = [](std::vector<StartupFigures> runs, double StartupFigures::*figure) {
        std::sort(runs.begin(), runs.end(), [&](const auto &a, const auto &b) { return a.*figure < b.*figure; });
        return runs[runs.size() / 2].*figure;
    };
    const QString what = u"start to the main window with the newest list (splash wait left out)"_s;
    printTimes(what, median(ours, &StartupFigures::milliseconds), u"minimal Qt window"_s,
               median(empty, &StartupFigures::milliseconds));
    printTimes(what, median(ours, &StartupFigures::milliseconds), u"the same with one Japanese label"_s,
               median(text, &StartupFigures::milliseconds));
    const auto memoryRow = [&](const QString &reference, const std::vector<StartupFigures> &runs) {
        const double oursMemory = median(ours, &StartupFigures::residentMegabytes);
        const double referenceMemory = median(runs, &StartupFigures::residentMegabytes);
        printRow(u"resident memory, large store open on the newest list"_s, u"%1 MB"_s.arg(oursMemory, 0, 'f', 1),
                 reference % u" %1 MB"_s.arg(referenceMemory, 0, 'f', 1),
                 u"%1x"_s.arg(oursMemory / referenceMemory, 0, 'f', 2));
    };
    memoryRow(u"minimal Qt window"_s, empty);
    memoryRow(u"the same with one Japanese label"_s, text);
    // Where the start goes, from the program's own marks (medians): the splash's time on screen is
    // left out of the figure above, so the steps after it are counted from its end.
    const auto step = [&](const QString &name) {
        std::vector<double> values;
        for (const StartupFigures &run : ours)
            values.push_back(run.steps.value(name));
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const auto stepDuration = [&](const QString &from, const QString &to) {
        std::vector<double> values;
        for (const StartupFigures &run : ours)
            values.push_back(run.steps.value(to) - run.steps.value(from));
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    printRow(u"start: launch to the app module (program and libraries loaded, Qt set up)"_s,
             formatMilliseconds(step(u"app module entered"_s)), u"minimal Qt window, all of it "_s
             % formatMilliseconds(median(empty, &StartupFigures::milliseconds)), QString());
    printRow(u"start: app module to the splash on screen (locale, fonts, window, splash)"_s,
             formatMilliseconds(stepDuration(u"app module entered"_s, u"splash shown"_s)), QString(), QString());
    printRow(u"start: splash over to the main view built"_s,
             formatMilliseconds(stepDuration(u"splash over"_s, u"main view built"_s)), QString(), QString());
    printRow(u"start: main view built to the newest list read (its first frame drawn meanwhile)"_s,
             formatMilliseconds(stepDuration(u"main view built"_s, u"newest list read"_s)), QString(), QString());
    printRow(u"start: newest list read to drawn"_s, formatMilliseconds(stepDuration(u"newest list read"_s, u"drawn"_s)),
             QString(), QString());
    return 0;
}

} // namespace

// One row of the scaling table: what the screens cost at this store's size (medians), the start to
// the newest list, and the size of the main database.
int scaleRow(const QString &program, const QString &dataHome, const QString &searchRows)
{
    const QString path = HozonixDatabaseProvider().filePath();
    const DocumentTypesList &documentTypes = documentTypesListProvider();
    constexpr int runs = 15;
    const double newest = medianMilliseconds(runs, [&] { FileDataService().getMainViewResult(documentTypes); });
    // The search screen readies the copy as it opens; the searches made while the copy is read
    // aside are the database's.
    const FirstSearches first = firstSearches(documentTypes);
    QStringList searches;
    for (const SearchCase &search : searchCases())
        searches.append(formatMilliseconds(searchMilliseconds(search, runs)));
    SQLite::Database &database = HozonixDatabaseProvider().database()->database();
    const double copyMemory = double(SearchSnapshot::of(database)->memoryBytes()) / (1024 * 1024);
    const qint64 documents = database.execAndGet("SELECT count(*) FROM electric_files").getInt64();
    const qint64 records = database.execAndGet("SELECT count(*) FROM archives").getInt64();
    const double edit = medianMilliseconds(runs, [&] {
        for (int i = 1; i <= 10; ++i)
            FileDataService().getFileInformationUpdateByElectricFileId(documents * i / 10);
    }) / 10;
    const double groups = medianMilliseconds(runs, [&] { FileDataService().getGroupManagement(); });
    ConnectionRegistry::instance().closeAll();
    std::vector<double> starts;
    launch(program, dataHome);
    for (int i = 0; i < 3; ++i)
        starts.push_back(launch(program, dataHome).milliseconds);
    std::sort(starts.begin(), starts.end());
    std::printf("| %lld | %lld | %s | %s | %s | %s | %s | %s | %.0f MB |\n", static_cast<long long>(documents),
                static_cast<long long>(records), qPrintable(formatMilliseconds(newest)), qPrintable(searches.at(0)),
                qPrintable(searches.at(1)), qPrintable(formatMilliseconds(edit)), qPrintable(formatMilliseconds(groups)),
                qPrintable(formatMilliseconds(starts[1])), double(QFileInfo(path).size()) / (1024 * 1024));
    std::fflush(stdout);
    QFile rows(searchRows);
    if (!rows.open(QIODevice::Append | QIODevice::Text))
        throw std::runtime_error("cannot write the search rows");
    rows.write(QString(u"| %1 | "_s.arg(records) % searches.join(u" | "_s)
                       % u" | %1 | %2 | %3 MB |\n"_s.arg(first.searches.join(u" / "_s), formatMilliseconds(first.copyIn))
                             .arg(copyMemory, 0, 'f', 1))
                   .toUtf8());
    return 0;
}

// The head of the search rows that scaleRow writes.
int scaleSearchHead()
{
    QStringList columns {u"records"_s};
    for (const SearchCase &search : searchCases())
        columns.append(search.what);
    columns << u"first searches while the copy is read aside (supplier and a year / item text in every record / no condition)"_s
            << u"copy read aside"_s << u"copy in memory"_s;
    std::printf("| %s |\n|%s\n", qPrintable(columns.join(u" | "_s)), qPrintable(QString(u"---|"_s).repeated(columns.size())));
    return 0;
}

// The check before a registration (digests missing? the chosen file's SHA-256 stored? a record with
// the same supplier, trading date and amount?) for a 1 MB file and a record that is stored, against
// its budget.
// The text of every document as the reading would store it (a page of an invoice, about 400
// characters: company names, items, amounts, dates), then the search "本文" with a quarter of dates
// through the index and as a plain scan of the texts, and a two-character text (scanned, limited by
// the dates).
int contentSearch()
{
    const QString path = HozonixDatabaseProvider().filePath();
    FileDataService().getGroups(); // the program's open: the side tables and their triggers
    {
        SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE);
        QElapsedTimer timer;
        timer.start();
        const QStringList words { u"請求書"_s, u"株式会社山田商事"_s, u"コピー用紙"_s, u"トナーカートリッジ"_s, u"保守点検作業"_s,
            u"配送料"_s, u"御中"_s, u"合計"_s, u"小計"_s, u"消費税"_s, u"振込先"_s, u"みらい銀行"_s, u"お支払期限"_s,
            u"事務机"_s, u"名刺印刷"_s, u"ＬＥＤ照明"_s, u"有限会社佐藤工務店"_s, u"東京都千代田区丸の内"_s };
        QRandomGenerator random(11);
        SQLite::Transaction transaction(database);
        // One rebuild of the index after all the texts instead of an index update per text (the
        // program's next open makes the trigger again).
        database.exec("DROP TRIGGER document_texts_after_insert");
        SQLite::Statement files(database, "SELECT max(id), electric_file_id FROM physical_files GROUP BY electric_file_id");
        SQLite::Statement insert(database, "INSERT OR REPLACE INTO document_texts (physical_file_id, electric_file_id, content)"
                                           " VALUES (?, ?, ?)");
        qint64 documents = 0;
        while (files.executeStep()) {
            QString text;
            while (text.size() < 400)
                text += words[random.bounded(words.size())] % u' ' % QString::number(random.bounded(1000000)) % u'\n';
            SQLite::bind(insert, files.getColumn(0).getInt64(), files.getColumn(1).getInt64(),
                         document_text::normalized(text).toStdString());
            insert.exec();
            insert.reset();
            ++documents;
        }
        database.exec("INSERT INTO document_texts_index (document_texts_index) VALUES ('rebuild')");
        transaction.commit();
        std::fprintf(stderr, "texts of %lld documents stored and indexed in %.1f s\n", documents, timer.elapsed() / 1000.0);
    }
    ConnectionRegistry::instance().closeAll();
    SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
    const DocumentTypesList &documentTypes = documentTypesListProvider();
    const auto contentCommand = [](const QString &text) {
        return NewSearchParameter { .tradingDateFrom = day(2020, 1, 1), .tradingDateTo = day(2020, 3, 31),
            .contentText = DocumentContentText(document_text::normalized(text)) };
    };
    RawQuery scan(raw, list_query::countSelect
                      % u" WHERE trading_date >= '2020-01-01 00:00:00' AND trading_date <= '2020-03-31 23:59:59'"
                        " AND is_trash = 0 AND electric_files.id IN (SELECT electric_file_id FROM document_texts"
                        " WHERE content LIKE ?)"_s);
    constexpr int runs = 15;
    // A word in most texts, a word with the start of a number, a number in a few texts.
    for (const QString &text : { u"トナーカートリッジ"_s, u"佐藤工務店 1"_s, u"573921"_s }) {
        const double ours = medianMilliseconds(runs, [&] { FileDataService().newSearchRequest(contentCommand(text), documentTypes); });
        const double plain = medianMilliseconds(3, [&] { scan.run({ u'%' % document_text::normalized(text) % u'%' }); });
        printSpeedup(u"search: 本文 \""_s % text % u"\" and a quarter of dates (count and list)"_s, ours,
                     u"scan of the texts (raw SQL count)"_s, plain);
    }
    // One or two characters: the trigrams that start with them, and the texts' last two characters.
    RawQuery scanAll(raw, list_query::countSelect
                         % u" WHERE is_trash = 0 AND electric_files.id IN (SELECT electric_file_id FROM document_texts"
                           " WHERE content LIKE ?)"_s);
    for (const QString &text : { u"照明"_s, u"紙"_s }) {
        for (const bool dated : { true, false }) {
            NewSearchParameter command = contentCommand(text);
            if (!dated)
                command.tradingDateFrom = command.tradingDateTo = std::nullopt;
            const double ours = medianMilliseconds(runs, [&] { FileDataService().newSearchRequest(command, documentTypes); });
            const double plain = medianMilliseconds(3, [&] { (dated ? scan : scanAll).run({ u'%' % text % u'%' }); });
            printSpeedup(u"search: 本文 \""_s % text % (dated ? u"\" and a quarter of dates"_s : u"\" alone"_s)
                    % u" (count and list)"_s, ours, u"scan of the texts (raw SQL count)"_s, plain);
        }
    }
    return 0;
}

int duplicateCheck()
{
    // The program's first open (side tables and indexes) is not part of the check.
    SQLite::Database &database = HozonixDatabaseProvider().database()->database();
    SQLite::Statement pick(database, "SELECT suppliers_name, trading_date, money FROM archives "
                                     "WHERE id = (SELECT max(id) / 2 FROM archives)");
    if (!pick.executeStep())
        throw std::runtime_error("no record to repeat");
    const CompleteArchive repeated {
        ArchivesNo(1), DocumentTypeId(1), std::nullopt, std::nullopt, std::nullopt,
        ArchivesTradingDate(QDateTime::fromString(QString::fromStdString(pick.getColumn(1).getString()),
                                                  u"yyyy-MM-dd HH:mm:ss"_s)),
        ArchivesSuppliersName(QString::fromStdString(pick.getColumn(0).getString())),
        ArchivesMoney(pick.getColumn(2).getInt64()), std::nullopt};
    pick.reset();
    QTemporaryDir folder;
    QFile chosen(folder.filePath(u"scan.pdf"_s));
    QByteArray content(1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 7919 % 251);
    if (!chosen.open(QIODevice::WriteOnly) || chosen.write(content) != content.size())
        throw std::runtime_error("cannot write the chosen file");
    chosen.close();
    qsizetype found = 0;
    const double ours = medianMilliseconds(9, [&] {
        DuplicateCheckService service;
        if (service.filesAwaitingDigest() != 0)
            throw std::runtime_error("digests are missing");
        found = service.findDuplicates(chosen.fileName(), {repeated}).size();
    });
    printRow(u"duplicate check before a registration (1 MB file, %1 document(s) found)"_s.arg(found),
             formatMilliseconds(ours), u"budget 50 ms"_s, u"%1x"_s.arg(ours / 50, 0, 'f', 2));
    return 0;
}

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s generate|history|queries|export|duplicates|contents|register|pending <data home> [count]\n"
                             "       %s scale <data home> <fumidex> <search rows file>\n"
                             "       %s startup <fumidex> <minimal window> <data home>\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    if (mode != u"startup"_s)
        qputenv("XDG_DATA_HOME", argv[2]);
    QCoreApplication::setOrganizationName(u"hozonix"_s);
    QCoreApplication::setApplicationName(u"fumidex"_s);
    QCoreApplication::setApplicationVersion(u"1.0.0+8"_s);
    QCoreApplication application(argc, argv);
    Clock::readLocalZoneOnce();
    const auto count = [&](int fallback) { return argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : fallback; };
    try {
        if (mode == u"generate"_s)
            return generate(count(100'000));
        if (mode == u"queries"_s)
            return queries();
        if (mode == u"search-copy"_s) {
            searchCopy();
            return 0;
        }
        if (mode == u"register"_s)
            return registrations(count(200));
        if (mode == u"pending"_s)
            return pendingRegistrations(count(100));
        if (mode == u"history"_s)
            return historyBegin();
        if (mode == u"export"_s)
            return exportCsv();
        if (mode == u"duplicates"_s)
            return duplicateCheck();
        if (mode == u"contents"_s)
            return contentSearch();
        if (mode == u"scale"_s && argc == 5)
            return scaleRow(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[4]));
        if (mode == u"scale-search-head"_s)
            return scaleSearchHead();
        if (mode == u"startup"_s && argc == 5)
            return startup(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
