#include "infrastructure/database/connection_registry.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "infrastructure/database/tables/table_access.h"
#include "infrastructure/database/version_database_provider.h"
#include "support/test_data_root.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <atomic>
#include <optional>
#include <thread>

using namespace hozonix;
using namespace Qt::StringLiterals;

namespace {

// Reads a database file on a connection of its own, as another program would.
struct Inspector
{
    // Read-only opening never creates a file. If the provider has not made it, the constructor
    // throws, and the check cannot pass on an empty database by accident.
    explicit Inspector(const QString &file)
        : db(file.toStdString(), SQLite::OPEN_READONLY)
    {
    }
    int userVersion() { return db.execAndGet("PRAGMA user_version;").getInt(); }
    // Gives the CREATE TABLE text that SQLite keeps, with the spacing and letter case of the
    // original statement, so comparing it is exact to the character. Without such a table the
    // result is empty, which hasTable relies on.
    QString tableSql(const QString &table)
    {
        SQLite::Statement query(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?;");
        query.bind(1, table.toStdString());
        return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString()) : QString();
    }
    bool hasTable(const QString &table) { return !tableSql(table).isEmpty(); }
    SQLite::Database db;
};

// Creates the file if needed, but not its folder, so a caller has to make that first. The
// connection closes on return, before a provider opens the file.
void writeRawDatabase(const QString &file, const std::string &sql)
{
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(sql);
}

} // namespace

class TestDatabaseProviders : public QObject
{
    Q_OBJECT
    std::optional<test::TestDataRoot> root;

private Q_SLOTS:
    // Runs before each data row as well as before each plain test, so no row finds a database left
    // by another. The optional makes it possible to destroy and rebuild the folder within one test
    // object.
    void init() { root.emplace(); }
    void cleanup() { root.reset(); }

    void versionDatabaseIsCreatedWithTheRunningVersion()
    {
        HozonixVersionDatabaseProvider().database();

        Inspector inspector(root->file(u"current\\db\\hozonix_version.db"_s));
        QCOMPARE(inspector.userVersion(), 1);
        QCOMPARE(inspector.tableSql(u"version"_s),
                 u"CREATE TABLE version (id INTEGER PRIMARY KEY AUTOINCREMENT, app_version TEXT, app_build_no TEXT, "
                 "created_at TIMESTAMP DEFAULT (datetime(CURRENT_TIMESTAMP,'localtime')), "
                 "updated_at TIMESTAMP DEFAULT (datetime(CURRENT_TIMESTAMP,'localtime')), "
                 "deleted_at TIMESTAMP DEFAULT (datetime('9999-12-31 23:59:59')), record_version INTEGER)"_s);
        SQLite::Statement rows(inspector.db, "SELECT app_version, app_build_no, deleted_at, record_version FROM version");
        QVERIFY(rows.executeStep());
        const QStringList running = QStringLiteral(HOZONIX_TEST_PRODUCT_VERSION).split(u'+');
        QCOMPARE(QString::fromStdString(rows.getColumn(0).getString()), running.at(0));
        QCOMPARE(QString::fromStdString(rows.getColumn(1).getString()), running.at(1));
        QCOMPARE(rows.getColumn(2).getString(), "9999-12-31 23:59:59");
        QCOMPARE(rows.getColumn(3).getInt64(), 0);
        QVERIFY(!rows.executeStep());
    }

    void mainDatabaseHasTheExactSchema_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("sql");
        // The columns that all five tables end with. There is no comma or bracket at the end, so
        // that a table can close here or go on with a foreign key, as archives and physical_files
        // do.
        const QString times = u"created_at TIMESTAMP DEFAULT (datetime(CURRENT_TIMESTAMP,'localtime')), "
                              "updated_at TIMESTAMP DEFAULT (datetime(CURRENT_TIMESTAMP,'localtime')), "
                              "deleted_at TIMESTAMP DEFAULT (datetime('9999-12-31 23:59:59')), "
                              "record_version INTEGER"_s;
        QTest::newRow("electric_files")
            << u"electric_files"_s
            << u"CREATE TABLE electric_files (id INTEGER PRIMARY KEY AUTOINCREMENT, group_id INTEGER, "
               "archive_filename TEXT, is_trash INTEGER, "_s
                + times + u")"_s;
        QTest::newRow("archives")
            << u"archives"_s
            << u"CREATE TABLE archives (id INTEGER PRIMARY KEY AUTOINCREMENT, electric_file_id INTEGER, "
               "archive_no INTEGER, document_type_id INTEGER, document_type_append_name TEXT, item_name TEXT, "
               "denpyo_no TEXT, trading_date TIMESTAMP DEFAULT (datetime('9999-12-31 23:59:59')), "
               "suppliers_name TEXT, money INTEGER, remarks TEXT, "_s
                + times + u", foreign key (electric_file_id) references electric_files(id))"_s;
        QTest::newRow("suppliers") << u"suppliers"_s
                                   << u"CREATE TABLE suppliers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
                                      "abbreviation TEXT, sort_order INTEGER, "_s
                + times + u")"_s;
        QTest::newRow("physical_files")
            << u"physical_files"_s
            << u"CREATE TABLE physical_files (id INTEGER PRIMARY KEY AUTOINCREMENT, electric_file_id INTEGER, "
               "filetype_id INTEGER, original_filename TEXT, save_filename TEXT, "_s
                + times + u", foreign key (electric_file_id) references electric_files(id))"_s;
        QTest::newRow("groups") << u"groups"_s
                                << u"CREATE TABLE groups (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "_s + times
                + u")"_s;
    }

    void mainDatabaseHasTheExactSchema()
    {
        QFETCH(QString, table);
        QFETCH(QString, sql);
        HozonixDatabaseProvider().database();

        Inspector inspector(root->file(u"current\\db\\hozonix.db"_s));
        QCOMPARE(inspector.userVersion(), 1);
        QCOMPARE(inspector.tableSql(table), sql);
    }

    void providersOfOneFileShareOneConnection()
    {
        HozonixDatabaseProvider first;
        HozonixDatabaseProvider second;
        // Kept in a variable for the rest of the test. While it is held its address cannot be used
        // again, so the later comparison with the reopened connection really tells two objects
        // apart.
        const auto connection = first.database();
        QCOMPARE(second.database(), connection);

        connection->close();
        // A closed connection stays closed for those who still hold it. The provider does not
        // revive it but hands out a new one, which the other provider then shares as well.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, connection->database());
        const auto reopened = second.database();
        QVERIFY(reopened != connection);
        QVERIFY(reopened->isOpen());
        QCOMPARE(first.database(), reopened);
    }

    // A file that already has a user version is opened as it is: no creation step, and a
    // newer program's version number is never rewritten.
    void existingFilesKeepTheirSchemaVersion_data()
    {
        QTest::addColumn<int>("storedVersion");
        QTest::newRow("current") << 1;
        QTest::newRow("newer program") << 2;
    }

    void existingFilesKeepTheirSchemaVersion()
    {
        QFETCH(int, storedVersion);
        const QString file = root->file(u"current\\db\\hozonix.db"_s);
        QDir().mkpath(QFileInfo(file).path());
        // The marker table shows that the file was left in place, and the absence of
        // electric_files that no creation step ran. Opening also has to cope with a file that
        // lacks the tables the indexes belong to.
        writeRawDatabase(file, "CREATE TABLE marker (x); PRAGMA user_version = " + std::to_string(storedVersion) + ";");

        HozonixDatabaseProvider().database();

        Inspector inspector(file);
        QCOMPARE(inspector.userVersion(), storedVersion);
        QVERIFY(!inspector.hasTable(u"electric_files"_s));
        QVERIFY(inspector.hasTable(u"marker"_s));
    }

    void failedCreationRollsBackAndIsRetried()
    {
        const QString file = root->file(u"current\\db\\hozonix.db"_s);
        QDir().mkpath(QFileInfo(file).path());
        // The user version of this file is still 0, SQLite's default, so the creation step runs
        // and fails on the table groups that is already there.
        writeRawDatabase(file, "CREATE TABLE groups (x);");

        HozonixDatabaseProvider provider;
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, provider.database());
        {
            // The block closes this connection before the file is changed and opened again.
            Inspector inspector(file);
            // Version 0 matters as much as the missing table: a version already raised to 1 would
            // make the next opening skip creation and leave the file without its tables.
            QCOMPARE(inspector.userVersion(), 0);
            QVERIFY(!inspector.hasTable(u"electric_files"_s));
        }

        // With the obstacle gone, the same provider object must succeed, so it may not remember
        // the earlier failure.
        writeRawDatabase(file, "DROP TABLE groups;");
        provider.database();
        Inspector inspector(file);
        QCOMPARE(inspector.userVersion(), 1);
        QVERIFY(inspector.hasTable(u"groups"_s));
    }

    // No look-up of one document's or one group's rows reads a whole table, also in a database made
    // elsewhere without the indexes.
    void lookUpsUseIndexes_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("a document's records") << u"SELECT * FROM archives WHERE electric_file_id = 1"_s;
        QTest::newRow("a document's first record")
            << u"SELECT * FROM archives WHERE electric_file_id = 1 and archive_no = 1"_s;
        QTest::newRow("a document's files") << u"SELECT * FROM physical_files WHERE electric_file_id = 1 ORDER BY id desc"_s;
        QTest::newRow("a group's documents") << u"SELECT * FROM electric_files WHERE group_id = 1"_s;
        QTest::newRow("the newest list")
            << u"SELECT electric_files.id as electric_file_id, archives.id as archive_id FROM electric_files "
               "INNER JOIN archives ON electric_files.id = archives.electric_file_id LEFT JOIN groups ON groups.id = "
               "electric_files.group_id WHERE electric_files.is_trash = 0 ORDER BY electric_file_id desc, archive_id asc "
               "LIMIT 100"_s;
    }

    void lookUpsUseIndexes()
    {
        QFETCH(QString, query);
        HozonixDatabaseProvider provider;
        provider.database();
        const QString file = root->file(u"current\\db\\hozonix.db"_s);
        {
            // Imitates a database from elsewhere by removing the indexes over a separate
            // connection, which ends with the block.
            SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE);
            db.exec("DROP INDEX archives_by_electric_file; DROP INDEX physical_files_by_electric_file;"
                    " DROP INDEX electric_files_by_group;");
        }
        // Needed because providers share an open connection: without closing it, the next call
        // would hand out the same one, nothing would be opened again and the indexes would stay
        // missing.
        provider.database()->close();
        HozonixDatabaseProvider().database(); // opened again: the indexes come back

        Inspector inspector(file);
        SQLite::Statement plan(inspector.db, "EXPLAIN QUERY PLAN " + query.toStdString());
        QStringList steps;
        // Column 3 of EXPLAIN QUERY PLAN is the readable step, such as "SEARCH archives USING
        // INDEX ...". A step that starts with SCAN walks through the whole table.
        while (plan.executeStep())
            steps << QString::fromStdString(plan.getColumn(3).getString());
        // A scan of electric_files counts as a failure only in the query for one group. The newest
        // list selects no single document or group, so walking through the documents is allowed
        // there; its records must still be found by index.
        for (const QString &step : steps)
            QVERIFY2(!(step.startsWith(u"SCAN archives"_s) || step.startsWith(u"SCAN physical_files"_s)
                       || (step.startsWith(u"SCAN electric_files"_s) && query.contains(u"group_id = 1"_s))),
                     qPrintable(steps.join(u" / "_s)));
        // Bringing the indexes back must not alter the stored version.
        QCOMPARE(inspector.userVersion(), 1);
    }

    // The connection keeps its prepared statements; a kept statement must never hold a read open
    // (another connection could not write), nor keep the file open after the connection closes.
    void keptStatementsEndTheirReadAndCloseWithTheConnection()
    {
        HozonixDatabaseProvider provider;
        // This reference belongs to the connection the provider opened, so it must not be used
        // after closeAll further down.
        SQLite::Database &database = provider.database()->database();
        database.exec("INSERT INTO groups (name) VALUES ('a'), ('b'), ('c')");
        const QString all = u"SELECT * FROM groups ORDER BY id"_s;
        const auto name = [](SQLite::Statement &row) { return QString::fromStdString(row.getColumn("name").getString()); };

        QCOMPARE(table_access::selectOne(database, all, {}, name), u"a"_s); // stops after the first of three rows
        // The exception leaves selectAll in the middle of the rows. The statement has to be given
        // back on this path too, or its read would stay open and block the writer below.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, table_access::selectAll(database, all, {}, [](SQLite::Statement &) -> int {
            throw std::runtime_error("read failed");
        }));
        // The same statement asked for again while in use gets a statement of its own.
        const auto nested = table_access::selectAll(database, all, {}, [&](SQLite::Statement &row) {
            return QString(name(row) + table_access::selectOne(database, all, {}, name));
        });
        // Each outer row is joined with the first name of the inner query: a+a, b+a, c+a. If the
        // inner call used the outer statement, it would restart or end the outer loop and the list
        // would come out different.
        QCOMPARE(nested, (QList<QString> {u"aa"_s, u"ba"_s, u"ca"_s}));
        QCOMPARE(table_access::selectOne(database, u"SELECT * FROM groups WHERE name = ?"_s, {u"b"_s}, name), u"b"_s);
        // The same SQL text as the line before with another value, so a kept statement must not
        // carry over the old binding: "b" has to give way to "c".
        QCOMPARE(table_access::selectAll(database, u"SELECT * FROM groups WHERE name = ?"_s, {u"c"_s}, name).size(), 1);

        const QString file = root->file(u"current\\db\\hozonix.db"_s);
        {
            SQLite::Database writer(file.toStdString(), SQLite::OPEN_READWRITE);
            writer.exec("BEGIN EXCLUSIVE; DELETE FROM groups; COMMIT;"); // fails while any read is open
        }
        // Runs the first query once more after the other connection emptied the table. A kept
        // statement has to read afresh and find no rows.
        QCOMPARE(table_access::selectAll(database, all, {}, name).size(), 0);

        // SQLite does not fully close a connection while a statement on it is unfinalized, so the
        // kept statements have to be dropped first.
        ConnectionRegistry::instance().closeAll();
        // Linux lists the open descriptors of the process here as links to their files. The path
        // is made canonical because the links show the real location, even if the temporary folder
        // is reached through a symbolic link.
        for (const QFileInfo &descriptor : QDir(u"/proc/self/fd"_s).entryInfoList(QDir::System | QDir::Files))
            QVERIFY2(descriptor.symLinkTarget() != QFileInfo(file).canonicalFilePath(), "the database file is still open");
    }

    // Closing waits for a statement that another thread is still using, instead of failing the
    // close (or freeing the statement under it).
    void closingWaitsForAStatementInUse()
    {
        HozonixDatabaseProvider provider;
        const auto connection = provider.database();
        std::atomic<bool> reading = false;
        std::thread reader([&] {
            // The statement goes back when this object is destroyed at the end of the lambda,
            // after the sleep. Until then close() has to wait.
            CachedStatement statement(connection->database(), u"SELECT COUNT(*) FROM groups"_s);
            statement->executeStep(); // holds a read open until the statement goes back
            reading = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        });
        // Without this wait close() could run before the reader has taken its statement and would
        // return at once, with nothing to wait for.
        while (!reading)
            std::this_thread::yield();
        QElapsedTimer timer;
        timer.start();
        connection->close();
        // The reader sleeps for 200 ms, but the timer starts a little after that sleep may have
        // begun. The bound of 100 leaves room for this and is still far above a close that does
        // not wait.
        QVERIFY(timer.elapsed() >= 100);
        reader.join();
        QVERIFY(!connection->isOpen());
    }

    // Stored times are read strictly as "yyyy-MM-dd HH:mm:ss" local time.
    void storedTimesAreReadStrictly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("valid") << u"2024-02-29 13:05:09"_s << QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9));
        // Reading an equal text a second time must give the same time, whether or not the reader
        // remembers earlier results.
        QTest::newRow("same text again") << u"2024-02-29 13:05:09"_s << QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9));
        QTest::newRow("not deleted") << u"9999-12-31 23:59:59"_s << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
        // Each text breaks the format in one way: a 29 February outside a leap year, a month of
        // one digit, a "T" as separator, hour 24, no time, full-width digits and nothing at all.
        // The invalid QDateTime in the second column marks that an exception is expected.
        for (const QString &bad : {u"2023-02-29 00:00:00"_s, u"2024-1-05 00:00:00"_s, u"2024-01-05T00:00:00"_s,
                                   u"2024-01-05 24:00:00"_s, u"2024-01-05"_s, u"２０２４-01-05 00:00:00"_s, QString()})
            QTest::newRow(qPrintable(u"bad: "_s + bad)) << bad << QDateTime();
    }

    void storedTimesAreReadStrictly()
    {
        QFETCH(QString, stored);
        QFETCH(QDateTime, expected);
        SQLite::Database database(":memory:", SQLite::OPEN_READWRITE);
        // Selecting a bound parameter gives a real result column with exactly this text, so the
        // reader can be tested without a table or a file.
        SQLite::Statement query(database, "SELECT ?");
        query.bind(1, stored.toStdString());
        QVERIFY(query.executeStep());
        // An unreadable time has to throw. Returning an invalid QDateTime instead would not pass,
        // so a damaged value cannot go on unnoticed as an empty date.
        if (expected.isValid())
            QCOMPARE(sql_value::time(query.getColumn(0)), expected);
        else
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, sql_value::time(query.getColumn(0)));
    }

    void restoreVersionDatabaseStartsEmpty()
    {
        // Uses the same file name as the running version database but lies below "restore". The
        // schema is created and the user version set to 1, yet no row is written, unlike the
        // running one, which starts with a row for the current version.
        RestoreVersionDatabaseProvider().database();

        Inspector inspector(root->file(u"restore\\db\\hozonix_version.db"_s));
        QCOMPARE(inspector.userVersion(), 1);
        QCOMPARE(inspector.db.execAndGet("SELECT COUNT(*) FROM version").getInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseProviders)
#include "tst_database_providers.moc"
