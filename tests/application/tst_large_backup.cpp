#include "application/services/backup/backup_restore_service.h"
#include "support/test_data_root.h"
#include "utilities/data_folders.h"

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

// More entries than a ZIP file without its 64-bit extension can count.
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
            QFile file(month + u"/%1.png"_s.arg(i, 17, 10, QChar(u'0')));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::number(i));
        }

        const QString backup = outside.filePath(u"large.bak"_s);
        QVERIFY(BackupRestoreService().backupExecute(backup, {}));
        int error = 0;
        zip_t *archive = zip_open(QFile::encodeName(backup).constData(), ZIP_RDONLY, &error);
        QVERIFY(archive);
        // + the folder, the version database and the manifest
        QCOMPARE(zip_get_num_entries(archive, 0), zip_int64_t(fileCount + 3));
        zip_discard(archive);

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
};

QTEST_GUILESS_MAIN(TestLargeBackup)
#include "tst_large_backup.moc"
