/*
 * Drives backup, restore, undo and swap recovery end to end against a data root that is rebuilt
 * for each test. A test registers documents, writes a backup to a second temporary folder, changes
 * or damages something, then restores and compares folder trees and query results with those taken
 * earlier. The archives are read back, and crafted ones are written, directly through libzip, so
 * the results are judged apart from the code under test. Several tests call closeAll on the
 * connection registry before they compare or rename folders, so that no open database connection
 * is still working in them.
 */
#include "application/services/backup/backup_restore_service.h"
#include "application/services/version/version_service.h"
#include "domain/providers/document_types_list.h"
#include "infrastructure/backup/backup_files.h"
#include "infrastructure/database/connection_registry.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/clock.h"
#include "utilities/data_folders.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Database.h>

#include <zip.h>

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <sys/stat.h>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// An entry for writeZip, added in list order. A name ending in '/' becomes a folder entry and its
// content is ignored.
struct ZipItem
{
    QByteArray name;
    QByteArray content;
    // A Unix st_mode in octal, file type included: 0100644 is a regular file with rw-r--r--, while
    // the link rows below pass 0120777, the type of a symbolic link, with the link's target as
    // content.
    quint32 mode = 0100644;
};

} // namespace

// Lets QTest::addColumn and QFETCH carry the list in a QVariant. The macro specialises a Qt
// template and has to stand at global scope, which is why the unnamed namespace is closed here and
// opened again after it.
Q_DECLARE_METATYPE(QList<ZipItem>)

namespace {

// Writes a ZIP file the way another tool (or an attacker) might.
void writeZip(const QString &path, const QList<ZipItem> &items)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // QVERIFY and QCOMPARE in a helper return from the helper alone. The calling test is marked as
    // failed but by default runs on with whatever file was left.
    QVERIFY(archive);
    for (const ZipItem &item : items) {
        zip_int64_t index = -1;
        if (item.name.endsWith('/')) {
            index = zip_dir_add(archive, item.name.constData(), 0);
        } else {
            // The last argument 0 leaves the buffer with the caller. libzip reads it only when the
            // archive is closed, so the items must stay alive and unchanged until zip_close below.
            zip_source_t *source = zip_source_buffer(archive, item.content.constData(), item.content.size(), 0);
            // Without ZIP_FL_OVERWRITE, adding a name that is already there fails. "data/a.pdf"
            // and "data\a.pdf" are different names to libzip, so both get into the archive.
            index = zip_file_add(archive, item.name.constData(), source, 0);
        }
        QVERIFY(index >= 0);
        // With the Unix host system set, the upper 16 bits of the external attributes hold the
        // st_mode. This is what turns an entry with mode 0120777 into a symbolic link for a reader
        // that honours it.
        zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, item.mode << 16);
    }
    // libzip writes the file at this point, so errors with the sources or the disk show up here
    // and not in the calls above.
    QCOMPARE(zip_close(archive), 0);
}

struct ArchivedEntry
{
    QString name;
    quint16 method = 0;
    quint32 mode = 0;
    qint64 modified = 0;
};

// Returns the entries in archive order, which the tests rely on when they index into the list. An
// archive that cannot be opened gives an empty list, so the comparison of names fails before
// anything is indexed.
QList<ArchivedEntry> entriesOf(const QString &path)
{
    QList<ArchivedEntry> entries;
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, i, 0, &stat);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, i, 0, &system, &attributes);
        // Shifting right by 16 undoes the packing in writeZip and gives the st_mode back. The name
        // points into memory of the archive and has to be copied into a QString before the archive
        // is discarded.
        entries.append({QString::fromUtf8(stat.name), stat.comp_method, attributes >> 16, qint64(stat.mtime)});
    }
    // Closes without writing, as suits an archive opened only for reading.
    zip_discard(archive);
    return entries;
}

QStringList namesOf(const QList<ArchivedEntry> &entries)
{
    QStringList names;
    for (const ArchivedEntry &entry : entries)
        names << entry.name;
    return names;
}

// Everything below a folder: relative path -> content (folders as "<dir>").
QMap<QString, QByteArray> treeOf(const QString &folder)
{
    // The map sorts by path, so two trees compare equal whatever order the file system lists them
    // in, and keys() can be checked against a sorted list. A folder that does not exist gives an
    // empty map.
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Files are read whole, so a comparison covers content as well as names. A file that
        // cannot be opened is entered with empty content.
        tree.insert(QDir(folder).relativeFilePath(path),
                    it.fileInfo().isDir() ? QByteArray("<dir>") : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()));
    }
    return tree;
}

// The fixed seed gives the same bytes on each run. The size must be a multiple of 4, because whole
// 32-bit words are filled and remaining bytes would stay uninitialised: 200000 bytes are 50000
// words.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// Adds a row to the version table of the live data, which makes the store look as if another
// release had written it: the tests use 1.1.0 for a newer program and 0.9.0 for an older one.
void recordVersion(const QString &version, const QString &build)
{
    HozonixVersionDatabaseProvider provider;
    provider.versionTable().insert(provider.database()->database(), {version, build});
}

} // namespace

class TestBackupRestore : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    // Holds the source files and the backups, apart from the data root, so that a backup's
    // leftovers or a file unpacked to the wrong place can be found by listing it. It is replaced
    // by the next init, not by cleanup.
    std::optional<QTemporaryDir> outside;

    QString backupPath() const { return outside->filePath(u"hozonix.bak"_s); }

    // Two documents, stored in January and February, one a PDF with random (incompressible)
    // content and one a PNG with text.
    void registerTwoMonths()
    {
        // The stored path is derived from this time: 2024-01-15 09:30:12.345 gives the folder
        // 202401 and the file 20240115093012345.pdf, milliseconds included.
        Clock::setFixed(QDateTime(QDate(2024, 1, 15), QTime(9, 30, 12, 345)));
        registerDocument(writeSourceFile(outside->path(), u"請求書.pdf"_s, randomBytes(200000)), {{u"山田商事"_s}});
        Clock::setFixed(QDateTime(QDate(2024, 2, 3), QTime(8, 0)));
        // Two suppliers for one document make two rows in archives, so the two documents together
        // give three archive rows and three suppliers.
        registerDocument(writeSourceFile(outside->path(), u"receipt.png"_s, QByteArray(100000, 'a')),
                         {{u"鈴木物産"_s}, {u"佐藤"_s}});
        FileDataService().registGroups({GroupName(u"決算"_s)});
    }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        outside.emplace();
    }
    void cleanup() { root.reset(); }

    void backupHoldsTheDataAndTheDatabases()
    {
        registerTwoMonths();
        QVERIFY(BackupRestoreService().backupExecute(backupPath(), {}));

        const QList<ArchivedEntry> entries = entriesOf(backupPath());
        // Pins the order too: each month folder has its own entry ahead of its files, then come
        // the databases, and the manifest is last. The indexes used below depend on this list.
        QCOMPARE(namesOf(entries), QStringList({u"data/202401/"_s, u"data/202401/20240115093012345.pdf"_s,
                                                u"data/202402/"_s, u"data/202402/20240203080000000.png"_s,
                                                u"db/hozonix.db"_s, u"db/hozonix_version.db"_s,
                                                u"hozonix-manifest.json"_s}));
        QCOMPARE(entries[1].method, quint16(ZIP_CM_STORE)); // random content is stored as it is
        QCOMPARE(entries[3].method, quint16(ZIP_CM_DEFLATE));
        QCOMPARE(entries[4].method, quint16(ZIP_CM_DEFLATE));
        struct stat info {};
        // stat returns the type bits with the permissions, the same form as the upper half of the
        // external attributes, so the two can be compared directly.
        QCOMPARE(::stat(QFile::encodeName(root->file(u"current\\data\\202401\\20240115093012345.pdf"_s)).constData(), &info),
                 0);
        QCOMPARE(entries[1].mode, quint32(info.st_mode));
        QVERIFY(qAbs(entries[1].modified - qint64(info.st_mtime)) <= 2); // DOS times have two-second steps
        // The working copies made for the backup must be gone afterwards, both the snapshot folder
        // in the data root and a partial archive, hidden or not, beside the target.
        QVERIFY(!QFileInfo::exists(root->file(u"snapshot"_s)));
        QCOMPARE(QDir(outside->path()).entryList(QDir::Hidden | QDir::Files).filter(u"partial"_s), QStringList());
    }

    void anEmptyStoreBacksUpItsDatabases()
    {
        QVERIFY(BackupRestoreService().backupExecute(backupPath(), {}));
        // Nothing has opened the main database in this store, so it has no file yet and the backup
        // must succeed without it.
        QCOMPARE(namesOf(entriesOf(backupPath())), QStringList({u"db/hozonix_version.db"_s, u"hozonix-manifest.json"_s}));
    }

    void restoreBringsBackTheMomentOfTheBackup()
    {
        registerTwoMonths();
        const QMap<QString, QByteArray> dataAtBackup = treeOf(root->file(u"current\\data"_s));
        QVERIFY(BackupRestoreService().backupExecute(backupPath(), {}));

        // Moves on to March, so the later document needs a new month folder. That makes two more
        // tree entries, 202403 and the file in it, which is the "+ 2" expected of the kept data
        // below.
        Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        registerDocument(writeSourceFile(outside->path(), u"later.pdf"_s), {{u"後から"_s}});
        FileDataService().registGroups({GroupName(u"後のグループ"_s)});
        // Unpacking into a folder that still holds old files would carry them into the live data
        // with the swap, so the restore has to clear it first. The check for "current\stale" below
        // would show it.
        QDir().mkpath(root->file(u"restore\\stale"_s)); // left by an earlier attempt
        writeSourceFile(root->file(u"restore\\stale"_s), u"old.txt"_s);

        QVERIFY(BackupRestoreService().restoreExecute(backupPath(), {}));

        QCOMPARE(treeOf(root->file(u"current\\data"_s)), dataAtBackup);
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 2);
        QCOMPARE(queryText(u"SELECT group_concat(suppliers_name) FROM (SELECT suppliers_name FROM archives ORDER BY id)"_s), u"山田商事,鈴木物産,佐藤"_s);
        QCOMPARE(queryText(u"SELECT group_concat(name) FROM groups"_s), u"決算"_s);
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM suppliers"_s), 3);
        QVERIFY(!QFileInfo::exists(DataFolders::restore()));
        QVERIFY(!QFileInfo::exists(root->file(u"current\\stale"_s)));
        QVERIFY(!QFileInfo::exists(DataFolders::temp()));
        QCOMPARE(VersionService().databaseVersionCheck(DbSelect::mydb), VersionStatus::same);
        // The replaced data are kept whole, with the document registered after the backup.
        QCOMPARE(treeOf(DataFolders::kept() % u"/data"_s).size(), dataAtBackup.size() + 2);
        // The two documents alone come to 200000 + 100000 = 300000 bytes; the later document and
        // the databases take the sum above that.
        QVERIFY(BackupRestoreService::keptData()->bytes > 300000);
    }

    // What a restore replaced comes back with the undo, byte for byte, and what the undo replaced
    // is kept in its turn; the next restore keeps only what it replaced.
    void whatARestoreReplacedComesBack()
    {
        registerTwoMonths();
        QVERIFY(BackupRestoreService().backupExecute(backupPath(), {}));
        registerDocument(writeSourceFile(outside->path(), u"later.pdf"_s), {{u"後から"_s}});
        // From here on the trees are compared byte for byte, database files included, so the
        // connections are closed before each tree is read.
        ConnectionRegistry::instance().closeAll();
        const QMap<QString, QByteArray> live = treeOf(DataFolders::current());
        QVERIFY(!BackupRestoreService::keptData());

        QVERIFY(BackupRestoreService().restoreExecute(backupPath(), {}));
        // Clears away what the swap set aside but must leave the kept set alone, since that is
        // compared with the earlier live data just below.
        BackupRestoreService().discardReplacedData();
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 2);
        ConnectionRegistry::instance().closeAll();
        const QMap<QString, QByteArray> restored = treeOf(DataFolders::current());
        QCOMPARE(treeOf(DataFolders::kept()), live);
        // Compared with the real time, although registerTwoMonths left the program's Clock fixed
        // in February 2024: the moment of keeping must not follow the fixed clock.
        QVERIFY(qAbs(BackupRestoreService::keptData()->keptAt.secsTo(QDateTime::currentDateTime())) < 60);

        // The undo is a swap as well: the later document returns, making three files again, and
        // the restored set takes its place as the kept one, so an undo can itself be undone.
        BackupRestoreService().undoRestore();
        BackupRestoreService().discardReplacedData();
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 3);
        ConnectionRegistry::instance().closeAll();
        QCOMPARE(treeOf(DataFolders::current()), live);
        QCOMPARE(treeOf(DataFolders::kept()), restored);

        QVERIFY(BackupRestoreService().restoreExecute(backupPath(), {}));
        BackupRestoreService().discardReplacedData();
        ConnectionRegistry::instance().closeAll();
        // The set kept until now was the restored one from the undo. Finding the live data here
        // shows that it was replaced and not merged with them.
        QCOMPARE(treeOf(DataFolders::kept()), live);
        QVERIFY(!QFileInfo::exists(DataFolders::discarded()));
    }

    void backingUpOntoAFileReplacesIt()
    {
        writeSourceFile(outside->path(), u"hozonix.bak"_s, "an older backup");
        QVERIFY(BackupRestoreService().backupExecute(backupPath(), {}));
        // The old file was not even a ZIP, and just the entries of an empty store may be listed,
        // so the archive is written anew and not added to.
        QCOMPARE(namesOf(entriesOf(backupPath())), QStringList({u"db/hozonix_version.db"_s, u"hozonix-manifest.json"_s}));
    }

    void aFailedBackupLeavesTheEarlierOneIntact()
    {
        registerTwoMonths();
        QVERIFY(BackupRestoreService().backupExecute(backupPath(), {}));
        const QByteArray earlier = treeOf(outside->path()).value(u"hozonix.bak"_s);

        // A stored file disappears while the archive is being written.
        const QString stored = root->file(u"current\\data\\202402\\20240203080000000.png"_s);
        bool removed = false;
        // Runs on progress reports, that is, after the backup has begun. The flag stays false
        // until a removal succeeds, so a later report tries again.
        const auto removeOnce = [&](const TransferProgress &) {
            if (!removed)
                removed = QFile::remove(stored);
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, BackupRestoreService().backupExecute(backupPath(), {}, removeOnce));

        // Makes sure the exception came with the file really gone; without this the test could
        // pass on an unrelated error.
        QVERIFY(removed);
        QCOMPARE(treeOf(outside->path()).value(u"hozonix.bak"_s), earlier);
        QCOMPARE(QDir(outside->path()).entryList(QDir::Hidden | QDir::Files).filter(u"partial"_s), QStringList());
    }

    void dataOfANewerProgramAreNeitherBackedUpNorRestored()
    {
        registerTwoMonths();
        recordVersion(u"1.1.0"_s, u"1"_s);
        // A newer version is reported by a false result, whereas a damaged or crafted archive
        // throws.
        QVERIFY(!BackupRestoreService().backupExecute(backupPath(), {}));
        QVERIFY(!QFileInfo::exists(backupPath()));

        // Such a backup made all the same (by the newer program) is refused on restore.
        BackupFiles::zipEncode(backupPath(), {}, {});
        // Makes the live data differ from the backup, so a restore that went ahead by mistake
        // would show in the tree comparison.
        registerDocument(writeSourceFile(outside->path(), u"later.pdf"_s), {{u"後から"_s}});
        const QMap<QString, QByteArray> live = treeOf(DataFolders::current());

        QVERIFY(!BackupRestoreService().restoreExecute(backupPath(), {}));
        QCOMPARE(treeOf(DataFolders::current()), live);
        QVERIFY(!QFileInfo::exists(DataFolders::restore()));
    }

    void anOlderBackupIsRestoredAndTheRunningVersionRecorded()
    {
        recordVersion(u"0.9.0"_s, u"3"_s);
        HozonixDatabaseProvider().database(); // an older release's store, with nothing registered yet
        QVERIFY(BackupRestoreService().backupExecute(backupPath(), {}));
        QVERIFY(BackupRestoreService().restoreExecute(backupPath(), {}));
        const Version newest = VersionService().getHozonixVersion();
        // The backup holds 0.9.0 as its version, so finding the running version here means the
        // restore added a row. The expected text joins version and build with '+', as in
        // "0.9.0+3".
        QCOMPARE(newest.appVersion + u'+' + newest.appBuildNo, QStringLiteral(HOZONIX_TEST_PRODUCT_VERSION));
        QVERIFY(FileDataService().getMainViewResult(documentTypesListProvider())->isEmpty());
    }

    // A restored set whose version table takes no new row: the running version cannot be recorded,
    // so the restore stops before the live data are touched, and says so.
    void aRestoreThatCannotRecordTheVersionKeepsTheLiveData()
    {
        recordVersion(u"0.9.0"_s, u"3"_s);
        {
            // The block closes this connection before the backup starts. The trigger is then
            // copied into the backup with the rest of the database.
            SQLite::Database versions(QFile::encodeName(root->file(u"current\\db\\hozonix_version.db"_s)).toStdString(),
                                      SQLite::OPEN_READWRITE);
            versions.exec("CREATE TRIGGER refuse BEFORE INSERT ON version BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        QVERIFY(BackupRestoreService().backupExecute(backupPath(), {}));
        ConnectionRegistry::instance().closeAll();
        {
            SQLite::Database versions(QFile::encodeName(root->file(u"current\\db\\hozonix_version.db"_s)).toStdString(),
                                      SQLite::OPEN_READWRITE);
            // Removes the trigger from the live database again, so inserting fails in the restored
            // set alone and the failure can be traced to that.
            versions.exec("DROP TRIGGER refuse");
        }
        registerDocument(writeSourceFile(outside->path(), u"後から.pdf"_s), {{u"後から"_s}});
        const QMap<QString, QByteArray> live = treeOf(DataFolders::current());

        QVERIFY_THROWS_EXCEPTION(std::exception, BackupRestoreService().restoreExecute(backupPath(), {}));
        ConnectionRegistry::instance().closeAll();
        QCOMPARE(treeOf(DataFolders::current()), live);
        QVERIFY(!QFileInfo::exists(DataFolders::temp()));
        QCOMPARE(FileDataService().getMainViewResult(documentTypesListProvider())->size(), 1);
    }

    void craftedBackupsAreRefused_data()
    {
        QTest::addColumn<QList<ZipItem>>("items");
        // Present in each row, so that no archive is without a version database entry. Its content
        // is not a SQLite database; the rows vary the names and types of the other entries.
        const ZipItem version {"db/hozonix_version.db", "x"};
        QTest::newRow("parent folder") << QList<ZipItem> {version, {"../x", "evil"}};
        QTest::newRow("absolute") << QList<ZipItem> {version, {"/tmp/hozonix-evil", "evil"}};
        QTest::newRow("drive letter") << QList<ZipItem> {version, {"C:\\x", "evil"}};
        // With backslashes read as separators this is a, up, up, x, which ends one level above the
        // target folder. The next two rows get there with slashes: data/./.././../x goes down one
        // level and up two.
        QTest::newRow("backslashes up") << QList<ZipItem> {version, {"a\\..\\..\\x", "evil"}};
        QTest::newRow("nested up") << QList<ZipItem> {version, {"data/../../x", "evil"}};
        QTest::newRow("dot segments up") << QList<ZipItem> {version, {"data/./.././../x", "evil"}};
        QTest::newRow("network path") << QList<ZipItem> {version, {"\\\\server\\share\\x", "evil"}};
        // Resolves to the target folder itself, which cannot be written as a file.
        QTest::newRow("ends in parent") << QList<ZipItem> {version, {"data/..", "evil"}};
        // The order matters: once the link exists, writing data/202401/x.pdf would follow it and
        // create /tmp/x.pdf, though the second name looks harmless by itself.
        QTest::newRow("symbolic link to a folder") << QList<ZipItem> {version, {"data/202401", "/tmp", 0120777},
                                                                         {"data/202401/x.pdf", "evil"}};
        QTest::newRow("symbolic link") << QList<ZipItem> {version, {"data/link", "/etc/passwd", 0120777}};
        // Distinct names in the archive that become one path when backslashes are turned into
        // slashes, so the second would overwrite the first.
        QTest::newRow("same name twice") << QList<ZipItem> {version, {"data/a.pdf", "one"}, {"data\\a.pdf", "two"}};
    }

    void craftedBackupsAreRefused()
    {
        QFETCH(QList<ZipItem>, items);
        registerDocument(writeSourceFile(outside->path(), u"live.pdf"_s), {{u"本物"_s}});
        const QMap<QString, QByteArray> live = treeOf(DataFolders::current());
        const QString crafted = outside->filePath(u"inner/crafted.bak"_s);
        QDir().mkpath(QFileInfo(crafted).path());
        writeZip(crafted, items);
        // Taken after the crafted file is written, so that the file itself does not count as a
        // difference.
        const QStringList outsideBefore = treeOf(outside->path()).keys();

        QVERIFY_THROWS_EXCEPTION(std::runtime_error, BackupRestoreService().restoreExecute(crafted, {}));

        QCOMPARE(treeOf(DataFolders::current()), live);
        QCOMPARE(treeOf(outside->path()).keys(), outsideBefore);
        QVERIFY(!QFileInfo::exists(root->path() + u"/x"_s));
        // The target of the "absolute" row lies directly in /tmp, where neither of the tree
        // comparisons above would see it.
        QVERIFY(!QFileInfo::exists(u"/tmp/hozonix-evil"_s));
        // Passes whether the restore folder was removed or left empty, as treeOf gives an empty
        // map for both.
        QVERIFY(treeOf(DataFolders::restore()).isEmpty());
    }

    void unreadableBackupsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a zip") << QByteArray("%PDF-1.4 this is no backup");
        QTest::newRow("empty file") << QByteArray();
    }

    void unreadableBackupsAreRefused()
    {
        QFETCH(QByteArray, content);
        registerDocument(writeSourceFile(outside->path(), u"live.pdf"_s), {{u"本物"_s}});
        const QMap<QString, QByteArray> live = treeOf(DataFolders::current());
        writeSourceFile(outside->path(), u"broken.bak"_s, content);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 BackupRestoreService().restoreExecute(outside->filePath(u"broken.bak"_s), {}));
        QCOMPARE(treeOf(DataFolders::current()), live);
    }

    void aTruncatedBackupIsRefused()
    {
        registerTwoMonths();
        QVERIFY(BackupRestoreService().backupExecute(backupPath(), {}));
        const QMap<QString, QByteArray> live = treeOf(DataFolders::current());
        QFile backup(backupPath());
        // A ZIP file has its directory of entries at the end, so losing the second half takes that
        // away while the start still looks like a ZIP.
        QVERIFY(backup.resize(backup.size() / 2));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, BackupRestoreService().restoreExecute(backupPath(), {}));
        QCOMPARE(treeOf(DataFolders::current()), live);
    }

    // A crash between the two renames leaves the live data in "temp"; nothing may make a new,
    // empty "current" beside them, and the next start puts them back.
    void anInterruptedSwapIsRecovered()
    {
        registerTwoMonths();
        const QMap<QString, QByteArray> live = treeOf(DataFolders::current());
        ConnectionRegistry::instance().closeAll();
        // Stands in for the first rename of the swap. A "temp" without a "current" is the sign
        // that the swap was not finished.
        QVERIFY(QDir().rename(DataFolders::current(), DataFolders::temp()));

        // Opening the database would normally create what is missing. Here it must throw, because
        // a new "current" would make the state look like a finished swap and the real data like
        // the replaced ones.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, HozonixDatabaseProvider().database());
        QVERIFY(!QFileInfo::exists(DataFolders::current()));

        FileDataService::recoverDataFolders();
        QCOMPARE(treeOf(DataFolders::current()), live);
        QVERIFY(!QFileInfo::exists(DataFolders::temp()));
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 2);
    }

    // A swap cut off after both renames: the previous data become the kept set, in place of the
    // one kept before, which goes.
    void aFinishedSwapKeepsThePreviousData()
    {
        registerTwoMonths();
        ConnectionRegistry::instance().closeAll();
        const QMap<QString, QByteArray> restored = treeOf(DataFolders::current());
        // Here "temp" exists beside a "current", which means that both renames were done. Recovery
        // must then leave "current" as it is and move "temp" on to the kept place.
        QVERIFY(QDir().mkpath(DataFolders::temp() % u"/data"_s) && QDir().mkpath(DataFolders::kept() % u"/data"_s));
        writeSourceFile(QDir(DataFolders::temp() % u"/data"_s), u"previous.pdf"_s);
        writeSourceFile(QDir(DataFolders::kept() % u"/data"_s), u"kept before.pdf"_s);
        FileDataService::recoverAtStart();
        QVERIFY(!QFileInfo::exists(DataFolders::temp()));
        QVERIFY(!QFileInfo::exists(DataFolders::discarded()));
        QCOMPARE(treeOf(DataFolders::current()), restored);
        // The file "kept before.pdf" must be missing: the earlier kept set is replaced as a whole,
        // not merged with the new one.
        QCOMPARE(treeOf(DataFolders::kept()).keys(), (QStringList {u"data"_s, u"data/previous.pdf"_s}));
    }
};

QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backup_restore.moc"
