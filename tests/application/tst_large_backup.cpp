/*
 * Builds stores too large for a ZIP file without the 64-bit extension, backs them up with
 * BackupRestoreService and hands the archive to problemsFoundByEveryReader, which must return an
 * empty string. The test with many small files then deletes them and restores them from the
 * backup. The test with one huge document runs once per password row and ends with the readers.
 * The backup is written to a temporary folder of its own, apart from the data root it is made
 * from.
 */
#include "application/services/backup/backup_restore_service.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "support/archive_tools.h"
#include "support/test_data_root.h"
#include "utilities/data_folders.h"

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

// Backups beyond what a ZIP file without its 64-bit extension can hold: more entries than it can
// count, and more bytes than its offsets reach.
class TestLargeBackup : public QObject
{
    Q_OBJECT
    static constexpr int fileCount = 65600;

private Q_SLOTS:
    void moreThan65535FilesBackUpAndRestore()
    {
        TestDataRoot root;
        QTemporaryDir outside;
        const QString month = root.file(u"current\\data\\202401"_s);
        QVERIFY(QDir().mkpath(month));
        for (int i = 0; i < fileCount; ++i) {
            // The name is the number padded to 17 digits, so 42 becomes 00000000000000042.png. The
            // content is the bare number, so a restored file can be checked against its name.
            QFile file(month + u"/%1.png"_s.arg(i, 17, 10, QChar(u'0')));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::number(i));
        }

        HozonixDatabaseProvider().database();
        const QString backup = outside.filePath(u"large.bak"_s);
        QVERIFY(BackupRestoreService().backupExecute(backup, {}));
        int error = 0;
        // The expected count is 65600 + 4 = 65604; held in 16 bits it would wrap round to 68.
        zip_t *archive = zip_open(QFile::encodeName(backup).constData(), ZIP_RDONLY, &error);
        QVERIFY(archive);
        // + the folder, the two databases and the manifest
        QCOMPARE(zip_get_num_entries(archive, 0), zip_int64_t(fileCount + 4));
        zip_discard(archive);
        QCOMPARE(problemsFoundByEveryReader(backup), QString());

        // With the folder gone, the files counted after the restore can't be the ones written
        // above.
        QVERIFY(QDir(month).removeRecursively());
        QVERIFY(BackupRestoreService().restoreExecute(backup, {}));
        int restored = 0;
        for (QDirIterator it(month, QDir::Files); it.hasNext(); it.next())
            ++restored;
        QCOMPARE(restored, fileCount);
        QFile last(month + u"/%1.png"_s.arg(fileCount - 1, 17, 10, QChar(u'0')));
        QVERIFY(last.open(QIODevice::ReadOnly));
        QCOMPARE(last.readAll(), QByteArray::number(fileCount - 1));
    }

    // A document of more than 4 GiB that does not compress, and entries after it: sizes and
    // offsets beyond 32 bits, in the plain backup and the protected one.
    void aBackupOfMoreThan4GiB_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QString();
        QTest::newRow("protected") << u"大きな合言葉"_s;
    }

    void aBackupOfMoreThan4GiB()
    {
        QFETCH(QString, password);
        TestDataRoot root;
        QTemporaryDir outside;
        // The document and its archive side by side.
        if (QStorageInfo(outside.path()).bytesAvailable() < (qint64(10) << 30))
            QSKIP("less than 10 GiB free on the disk of the temporary folder");
        const QString month = root.file(u"current\\data\\202401"_s);
        QVERIFY(QDir().mkpath(month));
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        // fillRange counts 32-bit words, hence the division by 4. The fixed seed gives the same
        // bytes on every run.
        QRandomGenerator(11).fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        QFile large(month + u"/20240101000000000.pdf"_s);
        QVERIFY(large.open(QIODevice::WriteOnly));
        // 4 * 1024 + 20 = 4116 pieces of 1 MiB, which is 20 MiB past the 32-bit limit.
        for (int i = 0; i < 4 * 1024 + 20; ++i) {
            block[0] = char(i); // no two pieces alike
            QCOMPARE(large.write(block), block.size());
        }
        large.close();
        QVERIFY(large.size() > (qint64(1) << 32));
        QFile after(month + u"/20240102000000000.pdf"_s);
        QVERIFY(after.open(QIODevice::WriteOnly));
        after.write("after the large one");
        after.close();

        const QString backup = outside.filePath(u"large.bak"_s);
        QVERIFY(BackupRestoreService().backupExecute(backup, Secret(password)));
        // If the document had shrunk below 4 GiB in the archive, the offsets would fit in 32 bits
        // and the readers would not be tested on larger ones.
        QVERIFY(QFileInfo(backup).size() > (qint64(1) << 32));
        QCOMPARE(problemsFoundByEveryReader(backup, password), QString());
    }
};

QTEST_GUILESS_MAIN(TestLargeBackup)
#include "tst_large_backup.moc"
