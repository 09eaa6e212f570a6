/*
 * Registers, edits, backs up and restores documents while the disk under the data folder refuses
 * writes, and checks the message shown and the data left behind. The disk is mounted once for the
 * whole run, and init() builds a new store on it for each data row and keeps its summary in
 * `before`. A test then brings about the fault, runs one operation, takes the fault away again and
 * only then compares, since reopening the store needs a working disk. Database connections are
 * closed at each change of the disk's state, so that none opened under the old state is used
 * again.
 */
#include "application/services/backup/backup_restore_service.h"
#include "application/services/file_data/file_data_service.h"
#include "infrastructure/database/connection_registry.h"
#include "support/data_invariants.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/error_text.h"

#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <functional>
#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// True only when the program started, ended by itself within 30 seconds and returned 0. A program
// that is not installed gives false as well.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

// The data root on a small file system of its own (tmpfs), first filled to the last byte, then
// mounted read-only: every operation that writes must fail with a message that says why, and
// leave the live data as they were.
class TestStorageFaults : public QObject
{
    Q_OBJECT
    QTemporaryDir mountPoint;
    // Lies on the ordinary disk. It holds the source files and the backup to restore from, which
    // must stay readable and writable while the small disk is not.
    QTemporaryDir outside;
    std::optional<TestDataRoot> root;
    // Serves as the user's data folder on the small disk; init() points XDG_DATA_HOME at it.
    QString home;
    QString earlierBackup;
    QString restoreSource;
    // Summary of the stored documents taken at the end of init(), which the tests expect to find
    // again after the fault.
    QStringList before;

    // Writes large blocks first to be quick, then single bytes to use up the rest. Each write is
    // flushed, because QFile would otherwise accept the bytes into its buffer and report success
    // on a full disk.
    void fillUp()
    {
        QFile filler(QDir(mountPoint.path()).filePath(u"filler"_s));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        QByteArray byte(1, 'f');
        while (filler.write(byte) == 1 && filler.flush()) {
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Skipping in initTestCase() skips the whole class, so without the right to mount no test
        // here runs against the ordinary disk by mistake.
        if (!run(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=24m"_s, u"tmpfs"_s, mountPoint.path()}))
            QSKIP("mounting a small file system needs root; the storage faults are not tried here");
    }

    void cleanupTestCase() { run(u"umount"_s, {mountPoint.path()}); }

    void init()
    {
        root.emplace();
        home = QDir(mountPoint.path()).filePath(u"home"_s);
        QVERIFY(QDir().mkpath(home));
        // Set before the first service call below, so that the store is created on the small disk.
        qputenv("XDG_DATA_HOME", home.toUtf8());
        const QDir sources(outside.path());
        // The first group gets ID 1, which the next registration uses and the "group" operation
        // later deletes.
        FileDataService().registGroups({GroupName(u"案件Ａ"_s)});
        registerDocument(writeSourceFile(sources, u"請求書.pdf"_s), {SampleTab {}, SampleTab {}}, 1);
        registerDocument(writeSourceFile(sources, u"領収書.pdf"_s), {SampleTab {}});
        restoreSource = sources.filePath(u"restore-source.zip"_s);
        QVERIFY(BackupRestoreService().backupExecute(restoreSource, {}));
        earlierBackup = QDir(mountPoint.path()).filePath(u"earlier.zip"_s);
        // The second backup lies on the small disk itself. The "backup" operation tries to
        // overwrite it, and it must survive that with the same content.
        QVERIFY(BackupRestoreService().backupExecute(earlierBackup, {}));
        before = documentSummary();
        // The fault comes after init(). Linux refuses to remount a file system read-only while a
        // file on it is open for writing, so no connection may stay open.
        ConnectionRegistry::instance().closeAll();
    }

    void cleanup()
    {
        // Comes first, because nothing can be deleted on a read-only disk. It also covers a test
        // that stopped early with the fault still in place. The rest frees the space for the next
        // row.
        run(u"mount"_s, {u"-o"_s, u"remount,rw"_s, mountPoint.path()});
        root.reset();
        QDir(home).removeRecursively();
        QFile::remove(QDir(mountPoint.path()).filePath(u"filler"_s));
        QFile::remove(earlierBackup);
    }

    void faultsFailClearlyAndChangeNothing_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        // Six operations under two faults make twelve rows. The expected word is the one for free
        // space or the one for read-only.
        for (const QString &operation : {u"registration"_s, u"replacement"_s, u"edit"_s, u"group"_s, u"backup"_s, u"restore"_s}) {
            QTest::addRow("full: %s", qPrintable(operation)) << false << operation << u"空き容量"_s;
            QTest::addRow("read-only: %s", qPrintable(operation)) << true << operation << u"読み取り専用"_s;
        }
    }

    void faultsFailClearlyAndChangeNothing()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, operation);
        QFETCH(QString, message);
        const QByteArray earlierBackupContent = fileContent(earlierBackup);
        // Written before the fault and on the other disk, so that only storing it can fail.
        const QString source = writeSourceFile(QDir(outside.path()), u"新しい書類.pdf"_s, QByteArray(1024 * 1024, 'n'));
        if (readOnly)
            QVERIFY(run(u"mount"_s, {u"-o"_s, u"remount,ro"_s, mountPoint.path()}));
        else
            fillUp();

        // The operations are only prepared here; the one named by the row runs below, inside the
        // try block.
        const std::map<QString, std::function<void()>> operations {
            {u"registration"_s, [&] { registerDocument(source, {SampleTab {}}); }},
            {u"replacement"_s, [&] { replaceFile(1, source); }},
            {u"edit"_s,
             [&] {
                 // Loading is part of the operation: the document is read from the faulty disk
                 // too, then changed and saved.
                 FileInformationUpdateCommand command = loadCommand(1);
                 command.archives[0].values.remarks = ArchivesRemarks(u"書き換え"_s);
                 FileDataService().update(command);
             }},
            {u"group"_s, [&] { FileDataService().deleteGroupId(1); }},
            {u"backup"_s, [&] { BackupRestoreService().backupExecute(earlierBackup, {}); }},
            {u"restore"_s, [&] { BackupRestoreService().restoreExecute(restoreSource, {}); }},
        };
        QString shown;
        try {
            operations.at(operation)();
        } catch (const std::exception &error) {
            // If nothing is thrown, `shown` stays empty and the check for the message fails.
            shown = errorText(error);
        }
        QVERIFY2(shown.contains(message), qPrintable(u"shown: \""_s % shown % u"\""_s));
        // Our own Japanese punctuation: full-width colon and brackets.
        QVERIFY2(!shown.contains(u": "_s) && !shown.contains(u" ("_s), qPrintable(shown));

        if (readOnly)
            QVERIFY(run(u"mount"_s, {u"-o"_s, u"remount,rw"_s, mountPoint.path()}));
        else
            QVERIFY(QFile::remove(QDir(mountPoint.path()).filePath(u"filler"_s)));
        // Connections opened during the fault are dropped, and the store is then opened through
        // the program's own start-up steps before it is examined.
        ConnectionRegistry::instance().closeAll();
        startLikeTheProgram();
        QCOMPARE(dataProblems(), QStringList());
        QCOMPARE(documentSummary(), before);
        QCOMPARE(fileContent(earlierBackup), earlierBackupContent);
        registerDocument(source, {SampleTab {}}); // with room again, work goes on
        QCOMPARE(dataProblems(), QStringList());
    }

    // The backup goes to another disk: the data disk needs no room for it, full or read-only.
    void aBackupToAnotherDiskNeedsNothingOfTheDataDisk_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("full") << false;
        QTest::newRow("read-only") << true;
    }
    void aBackupToAnotherDiskNeedsNothingOfTheDataDisk()
    {
        QFETCH(bool, readOnly);
        if (readOnly)
            QVERIFY(run(u"mount"_s, {u"-o"_s, u"remount,ro"_s, mountPoint.path()}));
        else
            fillUp();
        // Taken under the fault, hidden files included, so that a temporary file left in the data
        // folder by the backup would show.
        const QStringList dataRootBefore = QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const QString target = QDir(outside.path()).filePath(u"別のディスク.bak"_s);
        QVERIFY(BackupRestoreService().backupExecute(target, {}));
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), dataRootBefore);

        if (readOnly)
            QVERIFY(run(u"mount"_s, {u"-o"_s, u"remount,rw"_s, mountPoint.path()}));
        else
            QVERIFY(QFile::remove(QDir(mountPoint.path()).filePath(u"filler"_s)));
        ConnectionRegistry::instance().closeAll(); // opened read-only while the disk was
        // A document the backup does not hold. It must be gone after the restore, which proves
        // that the restore replaced the data.
        registerDocument(writeSourceFile(QDir(outside.path()), u"後から.pdf"_s), {SampleTab {}});
        QVERIFY(BackupRestoreService().restoreExecute(target, {}));
        ConnectionRegistry::instance().closeAll();
        QCOMPARE(documentSummary(), before);
        QCOMPARE(dataProblems(), QStringList());
        // The outer folder serves the whole class, so the file is removed here for the next row.
        QFile::remove(target);
    }

    // A backup with an entry four times the size of the whole disk (zeros, so the archive stays
    // small): the restore stops before it writes anything.
    void anEntryLargerThanTheDiskIsRefusedBeforeWriting()
    {
        {
            int error = 0;
            zip_t *archive = zip_open(QFile::encodeName(restoreSource).constData(), 0, &error);
            QVERIFY(archive);
            // libzip reads the buffer only in zip_close(), so it has to live until then. 96 MiB is
            // four times the disk's 24 MiB.
            static const QByteArray zeros(96 * 1024 * 1024, '\0');
            zip_source_t *source = zip_source_buffer(archive, zeros.constData(), zip_uint64_t(zeros.size()), 0);
            QVERIFY(zip_file_add(archive, "data/202401/huge.pdf", source, ZIP_FL_ENC_UTF_8) >= 0);
            QCOMPARE(zip_close(archive), 0);
        }
        const qint64 freeBefore = QStorageInfo(mountPoint.path()).bytesAvailable();
        QString shown;
        try {
            BackupRestoreService().restoreExecute(restoreSource, {});
        } catch (const std::exception &error) {
            shown = errorText(error);
        }
        QVERIFY2(shown.startsWith(u"ディスクの空き容量が足りないため復元できません"_s), qPrintable(shown));
        // Leaves 64 KiB for small files; unpacking even a part of the large entry would use more.
        QVERIFY(QStorageInfo(mountPoint.path()).bytesAvailable() >= freeBefore - 64 * 1024);
        ConnectionRegistry::instance().closeAll();
        startLikeTheProgram();
        QCOMPARE(documentSummary(), before);
        QCOMPARE(dataProblems(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestStorageFaults)
#include "tst_storage_faults.moc"
