#include "application/services/backup/backup_restore_service.h"
#include "infrastructure/database/connection_registry.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/store_permissions.h"
#include "utilities/utility_file_access.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

struct Entry
{
    unsigned mode = 0;
    QByteArray digest; // empty for a folder
};

// Every folder and file below the store (the store itself as "."): its permission bits and, for a
// file, the SHA-256 of its bytes.
QMap<QString, Entry> storeEntries()
{
    const QString root = UtilityFileAccess::localPath();
    QMap<QString, Entry> entries;
    const auto add = [&](const QString &path) {
        struct stat facts {};
        ::lstat(QFile::encodeName(path).constData(), &facts);
        Entry entry {unsigned(facts.st_mode & 0777), {}};
        if (S_ISREG(facts.st_mode)) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            entry.digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        }
        entries.insert(QDir(root).relativeFilePath(path), entry);
    };
    add(root);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        add(it.next());
    return entries;
}

// The entries whose mode is not the store's own.
QStringList openEntries(const QMap<QString, Entry> &entries)
{
    QStringList open;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const unsigned expected = it->digest.isEmpty() ? store_permissions::folderMode : store_permissions::fileMode;
        if (it->mode != expected)
            open << u"%1 %2"_s.arg(it.key()).arg(it->mode, 0, 8);
    }
    return open;
}

void openUp(const QMap<QString, Entry> &entries)
{
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        ::chmod(QFile::encodeName(QDir(UtilityFileAccess::localPath()).filePath(it.key())).constData(),
                it->digest.isEmpty() ? 0755 : 0644);
}

// The names in a folder, to see what an operation left there.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

class TestPrivateStore : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> outside;

private Q_SLOTS:
    void initTestCase() { ::umask(022); }
    void init()
    {
        root.emplace();
        outside.emplace();
        registerDocument(writeSourceFile(outside->path(), u"請求書.pdf"_s), {{u"山田商事"_s}});
    }
    void cleanup()
    {
        root.reset();
        outside.reset();
    }

    // With umask 022, a new store, and a store restored from a backup whose entries say 0644,
    // are readable by their owner only.
    void aNewAndARestoredStoreAreTheOwnersOnly()
    {
        QCOMPARE(openEntries(storeEntries()), QStringList());

        openUp(storeEntries());
        const QString backup = outside->filePath(u"b.bak"_s);
        QVERIFY(BackupRestoreService().backupExecute(backup, {}));
        QCOMPARE(QFileInfo(backup).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QVERIFY(BackupRestoreService().restoreExecute(backup, {}));
        BackupRestoreService().discardReplacedData();
        ConnectionRegistry::instance().closeAll();
        QStringList open = openEntries(storeEntries());
        open.removeAll(u". 755"_s); // the store's own folder is left as it was; the start narrows it
        // The replaced data are kept as they were, in a folder that only its owner can enter.
        open.removeIf([](const QString &entry) { return entry.startsWith(u"before-restore/"_s); });
        QCOMPARE(open, QStringList());
        QCOMPARE(storeEntries().value(u"before-restore"_s).mode, store_permissions::folderMode);
    }

    // An older store open to others is narrowed once, every file's bytes kept; a second start
    // changes nothing.
    void anOlderStoreIsNarrowedOnceWithItsBytesKept()
    {
        registerDocument(writeSourceFile(outside->path(), u"領収書.pdf"_s), {{u"鈴木物産"_s}});
        ConnectionRegistry::instance().closeAll();
        const QMap<QString, Entry> before = storeEntries();
        openUp(before);

        QVERIFY(store_permissions::tighten(UtilityFileAccess::localPath()) >= before.size());
        const QMap<QString, Entry> after = storeEntries();
        QCOMPARE(openEntries(after), QStringList());
        QCOMPARE(after.keys(), before.keys());
        for (const QString &name : before.keys())
            QVERIFY2(after[name].digest == before[name].digest, qPrintable(name));
        QCOMPARE(store_permissions::tighten(UtilityFileAccess::localPath()), 0);
    }

    // Links in the store, planted before the pass or swapped in for a file or a folder between its
    // look and its change, leave what they point to outside the store as it was.
    void thePassNeverFollowsALink()
    {
        const QString store = UtilityFileAccess::localPath();
        const QString outsideFile = writeSourceFile(outside->path(), u"private.txt"_s);
        QDir(outside->path()).mkdir(u"folder"_s);
        const QString outsideFolder = outside->filePath(u"folder"_s);
        const QString outsideInner = writeSourceFile(outsideFolder, u"inner.txt"_s);
        const QString swappedFile = writeSourceFile(store, u"swapped-file"_s);
        QDir(store).mkdir(u"swapped-folder"_s);
        const QString swappedFolder = QDir(store).filePath(u"swapped-folder"_s);
        openUp(storeEntries());
        QVERIFY(QFile::link(outsideFile, QDir(store).filePath(u"planted-file"_s)));
        QVERIFY(QFile::link(outsideFolder, QDir(store).filePath(u"planted-folder"_s)));
        for (const QString &path : { outsideFile, outsideInner })
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        QVERIFY(::chmod(QFile::encodeName(outsideFolder).constData(), 0755) == 0);

        // The swap happens after each entry is looked at, as another account could make it.
        store_permissions::setAfterLookForTests([&](const QString &path) {
            if (path.endsWith(u"/swapped-file"_s)) {
                QFile::remove(swappedFile);
                QFile::link(outsideFile, swappedFile);
            } else if (path.endsWith(u"/swapped-folder"_s)) {
                QDir(swappedFolder).removeRecursively();
                QFile::link(outsideFolder, swappedFolder);
            }
        });
        const auto noHook = qScopeGuard([] { store_permissions::setAfterLookForTests({}); });
        QVERIFY(store_permissions::tighten(store) > 0);

        const auto mode = [](const QString &path) {
            struct stat facts {};
            ::lstat(QFile::encodeName(path).constData(), &facts);
            return facts.st_mode & 0777;
        };
        QCOMPARE(mode(outsideFile), 0644u);
        QCOMPARE(mode(outsideFolder), 0755u);
        QCOMPARE(mode(outsideInner), 0644u);
        QVERIFY(QFileInfo(swappedFile).isSymLink() && QFileInfo(swappedFolder).isSymLink());
        QCOMPARE(mode(store), store_permissions::folderMode);
        QCOMPARE(mode(QDir(store).filePath(u"current"_s)), store_permissions::folderMode);
    }

    // Backups, a failed backup, a restore and a failed restore leave nothing in the system's
    // temporary folder, beside the backup or in the store.
    void noTemporaryFileRemains()
    {
        QTemporaryDir temporary;
        const QByteArray previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporary.path().toUtf8());
        const QString backup = outside->filePath(u"b.bak"_s);
        QVERIFY(BackupRestoreService().backupExecute(backup, {}));
        QVERIFY(BackupRestoreService().backupExecute(outside->filePath(u"p.bak"_s), Secret(u"pw"_s)));
        QVERIFY_THROWS_EXCEPTION(std::exception,
            BackupRestoreService().backupExecute(outside->filePath(u"missing/b.bak"_s), {}));
        QVERIFY_THROWS_EXCEPTION(std::exception,
            BackupRestoreService().restoreExecute(outside->filePath(u"p.bak"_s), Secret(u"wrong"_s)));
        QVERIFY(BackupRestoreService().restoreExecute(backup, {}));
        BackupRestoreService().discardReplacedData();
        qputenv("TMPDIR", previous);

        QCOMPARE(namesIn(temporary.path()), QStringList());
        QCOMPARE(namesIn(outside->path()), (QStringList {u"b.bak"_s, u"p.bak"_s, u"請求書.pdf"_s}));
        // backups.ini names the last backup written, for the history's check.
        QCOMPARE(namesIn(UtilityFileAccess::localPath()), (QStringList {u"backups.ini"_s, u"before-restore"_s, u"current"_s}));
    }
};

QTEST_GUILESS_MAIN(TestPrivateStore)
#include "tst_private_store.moc"
