/*
 * Damages one of two SQLite files in a chosen way, starts the application's root view on the
 * result, and compares both files byte for byte afterwards. The data rows pair a damage word with
 * a piece of the expected message. The test first builds healthy databases, closes their
 * connections, applies the damage, and only then takes the snapshots, so the damage itself counts
 * as the state to be kept. The final comparison waits until the data thread is idle and the
 * connections are closed.
 */
#include "infrastructure/database/connection_registry.h"
#include "infrastructure/database/version_database_provider.h"
#include "presentation/view/shell/main_view.h"
#include "presentation/view/shell/app_root.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"
#include "utilities/data_runner.h"

#include <SQLiteCpp/Database.h>

#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Overwrites the file from a byte on with a pattern, keeping its size.
void scribble(const QString &path, qint64 from)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    QVERIFY(file.seek(from));
    // A file of 10000 bytes scribbled from 4096 keeps its first 4096 bytes and gets 5904 bytes of
    // 0xab. A start beyond the end makes the length negative, nothing is written, and the check
    // fails.
    QVERIFY(file.write(QByteArray(size - from, char(0xab))) == size - from);
}

void runSql(const QString &path, const char *sql)
{
    // Opened without the create flag, so a wrong path throws instead of leaving a new empty
    // database. The connection closes on return, before the snapshots are taken.
    SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE);
    database.exec(sql);
}

} // namespace

// A damaged or unexpected database beside the data: the program still starts, says what is
// wrong, and writes nothing into either database file.
class TestDamagedData : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;

private Q_SLOTS:
    // Runs before each data row, so one row's damage does not reach the next.
    void init() { root.emplace(); }
    void cleanup() { root.reset(); }

    void theProgramStartsSaysWhatIsWrongAndWritesNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("main database: not a database") << u"main garbage"_s << u"データベースファイルが壊れています"_s;
        QTest::newRow("main database: damaged pages") << u"main pages"_s << u"データベースファイルが壊れています"_s;
        QTest::newRow("version database: not a database") << u"version garbage"_s << u"データベースファイルが壊れています"_s;
        QTest::newRow("version table empty") << u"version empty"_s << u"バージョン情報が記録されていません"_s;
        QTest::newRow("version of a newer program") << u"version newer"_s << u"バージョン: "_s;
    }

    void theProgramStartsSaysWhatIsWrongAndWritesNothing()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        QTemporaryDir sources;
        registerDocument(writeSourceFile(QDir(sources.path()), u"請求書.pdf"_s), {SampleTab {}, SampleTab {}});
        registerDocument(writeSourceFile(QDir(sources.path()), u"領収書.pdf"_s), {SampleTab {}});
        HozonixVersionDatabaseProvider().database(); // as after the first start
        // The files are changed from outside next, so no connection may still hold them open.
        ConnectionRegistry::instance().closeAll();
        const QString main = root->file(u"current\\db\\hozonix.db"_s);
        const QString versions = root->file(u"current\\db\\hozonix_version.db"_s);
        // Scribbling from 4096 leaves SQLite's 100-byte header intact, unlike scribbling from 0.
        // The last branch takes any other word, so a new damage word needs its own branch before
        // it.
        if (damage == u"main garbage"_s)
            scribble(main, 0);
        else if (damage == u"main pages"_s)
            scribble(main, 4096);
        else if (damage == u"version garbage"_s)
            scribble(versions, 0);
        else if (damage == u"version empty"_s)
            runSql(versions, "DELETE FROM version");
        else
            runSql(versions, "INSERT INTO version (app_version, app_build_no, created_at, updated_at, deleted_at, "
                             "record_version) VALUES ('9.0.0', '1', '2030-01-01 00:00:00', '2030-01-01 00:00:00', "
                             "'9999-12-31 23:59:59', 0)");
        const QByteArray mainBefore = fileContent(main);
        const QByteArray versionsBefore = fileContent(versions);

        QMainWindow window;
        (new AppRoot(&window))->start();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainView *>(window.centralWidget()), 8000);
        QTRY_VERIFY2_WITH_TIMEOUT(shownMessages(&window).join(u'\n').contains(message),
                                  qPrintable(shownMessages(&window).join(u" / "_s)), 3000);

        // Several dialogs may be open one after another; the loop ends when there is none left to
        // answer.
        while (answerDialog(&window, u"OK"_s)) {
        }
        // The start's checks may still run on the data thread: the files are compared once they
        // are done and the connections closed, as the program closes them when it quits.
        DataRunner::waitForDone();
        ConnectionRegistry::instance().closeAll();
        QCOMPARE(fileContent(main), mainBefore);
        QCOMPARE(fileContent(versions), versionsBefore);
    }
};

QTEST_MAIN(TestDamagedData)
#include "tst_damaged_data.moc"
