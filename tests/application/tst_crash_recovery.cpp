/*
 * Runs data operations in a child process that is told through an environment variable at which
 * step to die or to fail, then starts up like the program in the test process and checks what is
 * left. Parent and child work on the same data root, passed as the first argument, and share one
 * temporary folder through TMPDIR. The init method builds a backup of three documents and a live
 * store of four, so the summaries show which of the two states survived. Connections are closed
 * before a child starts, and the recovering start comes before the data are read again.
 */
#include "application/services/backup/backup_restore_service.h"
#include "application/services/file_data/file_data_service.h"
#include "infrastructure/backup/backup_files.h"
#include "infrastructure/database/connection_registry.h"
#include "infrastructure/database/version_database_provider.h"
#include "support/data_invariants.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/data_folders.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Database.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// What the live data must look like once the program has started again after the crash.
enum class Afterwards { unchanged, oneMoreDocument, asBackedUp };

} // namespace

// Needed for the "afterwards" column of the test data; it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Afterwards)

// Every data operation is cut off by SIGKILL at each of its steps, in a process of its own; the
// next start must find the data whole: either as before the operation or with it complete.
class TestCrashRecovery : public QObject
{
    Q_OBJECT
    QTemporaryDir temporary; // the system's temporary folder, for the test and its children
    // Declared after the temporary folder, so the members are destroyed in the reverse order and
    // that folder goes last.
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> sources;
    QString backupFile;
    // The document summary at the moment of the backup, with three documents; the one below it is
    // the live state with four. They must differ, or a restore could not be told from no change.
    QStringList backedUp;
    QStringList before;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(temporary.isValid());
        // Set before the first init, so the folders made there lie inside this one. Children
        // inherit it with the environment, which lets the test look for work folders they leave
        // behind.
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    }

    void init()
    {
        root.emplace();
        sources.emplace();
        const QDir folder(sources->path());
        FileDataService().registGroups({GroupName(u"案件Ａ"_s)});
        registerDocument(writeSourceFile(folder, u"請求書 1.pdf"_s), {SampleTab {}});
        registerDocument(writeSourceFile(folder, u"領収書 2.pdf"_s), {SampleTab {}, SampleTab {}}, 1);
        registerDocument(writeSourceFile(folder, u"契約書 3.pdf"_s), {SampleTab {}}, 1);
        backupFile = folder.filePath(u"backup.zip"_s);
        QVERIFY(BackupRestoreService().backupExecute(backupFile, {}));
        backedUp = documentSummary();
        // Registered after the backup on purpose: it is the document that a completed restore
        // takes away.
        registerDocument(writeSourceFile(folder, u"注文書 4.pdf"_s), {SampleTab {}, SampleTab {}, SampleTab {}});
        before = documentSummary();
        // The child opens the same database files, so this process must not hold connections to
        // them while it runs.
        ConnectionRegistry::instance().closeAll();
    }

    void cleanup()
    {
        root.reset();
        sources.reset();
    }

    // Each row names the step to die at, the child's arguments and the expected state. The braces
    // are placeholders, because Qt Test calls this function before init has created the paths;
    // killedAtEveryStep fills them in.
    void killedAtEveryStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("operation");
        QTest::addColumn<Afterwards>("afterwards");
        const QStringList registration {u"register"_s, u"{source}"_s};
        const QStringList replacement {u"replace"_s, u"2"_s, u"{source}"_s};
        const QStringList restore {u"restore"_s, u"{backup}"_s};
        const QStringList backup {u"backup"_s, u"{backup}"_s};
        QTest::newRow("registration: copying the file") << u"file-copying"_s << registration << Afterwards::unchanged;
        QTest::newRow("registration: file stored") << u"file-stored"_s << registration << Afterwards::unchanged;
        QTest::newRow("registration: rows written, not committed")
            << u"registration-rows-written"_s << registration << Afterwards::unchanged;
        // The commit is the dividing line: the same operation killed one step earlier must leave
        // no trace, and from here on the document must be there.
        QTest::newRow("registration: committed") << u"registration-committed"_s << registration
                                                 << Afterwards::oneMoreDocument;
        QTest::newRow("replacement: copying the file") << u"file-copying"_s << replacement << Afterwards::unchanged;
        QTest::newRow("replacement: file stored") << u"file-stored"_s << replacement << Afterwards::unchanged;
        QTest::newRow("replacement: rows written, not committed")
            << u"update-rows-written"_s << replacement << Afterwards::unchanged;
        QTest::newRow("group deletion: rows written, not committed")
            << u"group-deletion-rows-written"_s << QStringList {u"delete-group"_s, u"1"_s} << Afterwards::unchanged;
        // A backup never changes the live data, so these rows mainly guard the earlier backup
        // file, which is compared byte for byte after the crash.
        QTest::newRow("backup: databases copied") << u"backup-snapshots-taken"_s << backup << Afterwards::unchanged;
        QTest::newRow("backup: archive written, not checked or in place")
            << u"backup-archive-written"_s << backup << Afterwards::unchanged;
        QTest::newRow("backup check: databases unpacked")
            << u"backup-check-unpacked"_s << QStringList {u"check-backup"_s, u"{backup}"_s} << Afterwards::unchanged;
        QTest::newRow("restore: unpacking") << u"restore-unpacking"_s << restore << Afterwards::unchanged;
        QTest::newRow("restore: version recorded in the restored set")
            << u"restore-version-recorded"_s << restore << Afterwards::unchanged;
        QTest::newRow("restore: live data moved aside") << u"restore-current-moved"_s << restore << Afterwards::unchanged;
        // The second rename is the dividing line of a restore. Killed before it, the next start
        // puts the live data back; killed after it, the restored data stay and the old ones become
        // the kept set.
        QTest::newRow("restore: restored data moved in") << u"restore-restore-moved"_s << restore
                                                         << Afterwards::asBackedUp;
        QTest::newRow("restore: the set kept before moved aside") << u"restore-kept-set-set-aside"_s << restore
                                                                  << Afterwards::asBackedUp;
    }

    // A restore whose step fails (as a failing disk would make it) from a backup of an older
    // release: the user is told either an error and keeps the old data, or success and has the
    // restored data, never an error over data already replaced.
    void aFailingRestoreStepLeavesOldDataAndAnErrorOrTheRestoredDataAndSuccess_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("recording the running version") << u"version-recording"_s << false;
        // The number picks the occurrence of the step: the first rename moves the live data aside
        // and the second moves the restored data in. When the second fails, the first has to be
        // undone.
        QTest::newRow("moving the live data aside") << u"directory-rename#1"_s << false;
        QTest::newRow("moving the restored data in") << u"directory-rename#2"_s << false;
        // The rename itself has already worked when the sync after it fails, so the restore goes
        // on and must report success.
        QTest::newRow("syncing after moving aside") << u"directory-sync#1"_s << true;
        QTest::newRow("syncing after moving in") << u"directory-sync#2"_s << true;
    }
    void aFailingRestoreStepLeavesOldDataAndAnErrorOrTheRestoredDataAndSuccess()
    {
        QFETCH(QString, failing);
        QFETCH(bool, succeeds);
        {
            // With an older version in the backup the restore has to record the running one, which
            // is the step that the first row makes fail. The block ends the provider's life before
            // the backup is made.
            HozonixVersionDatabaseProvider versions; // the backup's release is older than this one
            versions.versionTable().insert(versions.database()->database(), {u"0.9.0"_s, u"1"_s});
        }
        const QString olderBackup = QDir(sources->path()).filePath(u"older.zip"_s);
        QVERIFY(BackupRestoreService().backupExecute(olderBackup, {}));
        const QStringList restored = documentSummary();
        // Makes the live data differ from the backup, so the last comparison can tell which of
        // them is in place.
        registerDocument(writeSourceFile(QDir(sources->path()), u"後から.pdf"_s), {SampleTab {}});
        const QStringList live = documentSummary();
        ConnectionRegistry::instance().closeAll();

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOZONIX_FAIL_AT"_s, failing);
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(HOZONIX_FAULT_CHILD),
                    {qEnvironmentVariable("XDG_DATA_HOME"), u"restore"_s, olderBackup});
        QVERIFY(child.waitForFinished(30'000));
        // This variable makes a step fail without killing the process, so the child must end by
        // itself and report through its exit code, with 0 meaning success.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        const QString told = QString::fromUtf8(child.readAllStandardError());
        QVERIFY2((child.exitCode() == 0) == succeeds, qPrintable(told));

        startLikeTheProgram();
        QCOMPARE(dataProblems(), QStringList());
        QCOMPARE(documentSummary(), succeeds ? restored : live);
    }

    // Runs one operation up to its fatal step, starts again and checks the data, then uses the
    // store once more to show that the leftovers do not get in the way.
    void killedAtEveryStep()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, operation);
        QFETCH(Afterwards, afterwards);
        const QByteArray earlierBackup = fileContent(backupFile);
        // The name has a space, Japanese characters and an emoji beyond the 16-bit range, so the
        // copy and the recovery are tried with a path that is not plain ASCII.
        const QString source = writeSourceFile(QDir(sources->path()), u"新しい書類 😀.pdf"_s,
                                               QByteArray(3 * 1024 * 1024, 'x'));
        operation.replaceInStrings(u"{source}"_s, source);
        operation.replaceInStrings(u"{backup}"_s, backupFile);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOZONIX_CRASH_AT"_s, step);
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(HOZONIX_FAULT_CHILD), QStringList {qEnvironmentVariable("XDG_DATA_HOME")} + operation);
        QVERIFY(child.waitForFinished(30'000));
        // A child that ends normally never came to the named step, for instance after a step was
        // renamed. Without this check such a row would pass while testing nothing.
        QVERIFY2(child.exitStatus() == QProcess::CrashExit,
                 qPrintable(u"the step was never reached: "_s % QString::fromUtf8(child.readAllStandardError())));

        startLikeTheProgram();
        QCOMPARE(dataProblems(), QStringList());
        switch (afterwards) {
        case Afterwards::unchanged:
            QCOMPARE(documentSummary(), before);
            break;
        case Afterwards::oneMoreDocument:
            // Four documents exist after init, so the new one is the fifth and its line comes last
            // in the summary.
            QCOMPARE(documentSummary(), before + QStringList {u"5:0:0:1:1"_s});
            break;
        case Afterwards::asBackedUp: {
            QCOMPARE(documentSummary(), backedUp);
            // What the restore replaced is kept whole.
            SQLite::Database kept(QFile::encodeName(DataFolders::kept() % u"/db/hozonix.db"_s).toStdString(),
                                  SQLite::OPEN_READONLY);
            // The summary has one entry per document, so four files are expected here, against
            // three in the restored data.
            QCOMPARE(kept.execAndGet("SELECT count(*) FROM electric_files").getInt(), int(before.size()));
            break;
        }
        }
        // The group from init is part of the backup too, so one is right for each outcome,
        // including a group deletion killed before its commit.
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM groups"_s), 1);
        QCOMPARE(fileContent(backupFile), earlierBackup);
        // Nothing of the killed run is left: no copy of the data in the temporary folder, no
        // unpacked backup beside the live data.
        QCOMPARE(QDir(temporary.path()).entryList({u"hozonix-work-*"_s}, QDir::AllEntries | QDir::Hidden), QStringList());
        QVERIFY(!QFileInfo::exists(DataFolders::restore()));

        // And the program goes on working: a new document, a backup (which clears what a cut-off
        // backup to the same file left) and a restore of it.
        registerDocument(writeSourceFile(QDir(sources->path()), u"その後.pdf"_s), {SampleTab {}});
        QVERIFY(BackupRestoreService().backupExecute(backupFile, {}));
        QCOMPARE(QDir(sources->path()).entryList({u"*.partial"_s}, QDir::Files | QDir::Hidden), QStringList());
        const QStringList latest = documentSummary();
        // The backup was made from the present state, so restoring it must give the same summary
        // again.
        QVERIFY(BackupRestoreService().restoreExecute(backupFile, {}));
        BackupRestoreService().discardReplacedData();
        QCOMPARE(documentSummary(), latest);
        QCOMPARE(dataProblems(), QStringList());
    }

    // The start removes the work folders of this user's runs that have ended, and nothing else in
    // the shared temporary folder: not a running process's, not a link by that name, not a file.
    void theStartRemovesOnlyWorkFoldersOfEndedRuns()
    {
        QProcess ended;
        ended.start(u"true"_s);
        QVERIFY(ended.waitForStarted());
        // The number must be read while the process is known to QProcess, as processId gives 0
        // after it has ended. Once waitForFinished returns, it belongs to an ended run.
        const QString endedRun = QString::number(ended.processId());
        QVERIFY(ended.waitForFinished());
        const QDir shared(temporary.path());
        QTemporaryDir elsewhere;
        // A failed QVERIFY in here leaves just the lambda, though the test is still marked as
        // failed.
        const auto makeFolder = [&](const QString &name) {
            QVERIFY(shared.mkpath(name + u"/db"_s));
            QVERIFY(QFile(shared.filePath(name + u"/db/hozonix.db"_s)).open(QIODevice::WriteOnly));
        };
        // The one folder that must go: right prefix, the number of an ended process, and a real
        // folder. Each of the others departs from this in a single point or more.
        makeFolder(u"hozonix-work-"_s + endedRun + u"-aB3dE9"_s);
        makeFolder(u"hozonix-work-1-keepMe"_s); // a process that runs
        const QString mine = u"hozonix-work-"_s + QString::number(QCoreApplication::applicationPid()) + u"-mine00"_s;
        makeFolder(mine);
        makeFolder(u"hozonix-work-notanumber"_s);
        makeFolder(u"someone-else"_s);
        QVERIFY(QFile(shared.filePath(u"hozonix-work-"_s + endedRun + u"-file"_s)).open(QIODevice::WriteOnly));
        QVERIFY(QFile(elsewhere.filePath(u"keep.txt"_s)).open(QIODevice::WriteOnly));
        // Has the prefix and an ended number, but leads to a folder elsewhere. Removing through it
        // would delete keep.txt, which is checked at the end.
        QVERIFY(QFile::link(elsewhere.path(), shared.filePath(u"hozonix-work-"_s + endedRun + u"-link"_s)));

        QStringList kept {u"hozonix-work-"_s + endedRun + u"-file"_s, u"hozonix-work-"_s + endedRun + u"-link"_s,
                          u"hozonix-work-1-keepMe"_s, mine, u"hozonix-work-notanumber"_s, u"someone-else"_s};
        // Both lists are sorted the same way before comparing, since the order of entryList need
        // not match that of QStringList::sort.
        kept.sort();

        startLikeTheProgram();
        // QDir::System also lists links whose target is gone, so the link shows up here whatever
        // happened to the folder behind it.
        QStringList left = shared.entryList({u"hozonix-work-*"_s, u"someone-else"_s}, QDir::AllEntries | QDir::System);
        left.sort();
        QCOMPARE(left, kept);
        QVERIFY(QFileInfo::exists(elsewhere.filePath(u"keep.txt"_s)));
    }
};

QTEST_GUILESS_MAIN(TestCrashRecovery)
#include "tst_crash_recovery.moc"
