/*
 * Tests backups protected by a password, through the program's own services and through other zip
 * readers. Before each test, and each row of a data-driven one, init() registers two documents in
 * a fresh data root and backs them up to a file outside it. The tests then read, damage or rebuild
 * that file and try to restore it. Most register a third document first, so that the live files
 * and the row count tell a refused restore (3) from a completed one (2). The programs unzip, 7z
 * and python3 have to be installed.
 */
#include "application/services/backup/backup_restore_service.h"
#include "application/services/verification/store_verification_service.h"
#include "infrastructure/database/connection_registry.h"
#include "support/archive_tools.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/utility_file_access.h"

#include <zip.h>

#include <QDirIterator>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Not ASCII, so the services, 7z and libzip have to agree on its bytes (UTF-8) as well.
const QString password = u"春の合言葉-2026"_s;

// Every stored document file of the live data: relative path -> bytes.
QMap<QString, QByteArray> liveFiles()
{
    const QString current = UtilityFileAccess::resolve(u"current\\data"_s);
    // Sorted by path, so two snapshots compare equal whatever order the folders are listed in.
    QMap<QString, QByteArray> files;
    QDirIterator it(current, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(current).relativeFilePath(path), file.readAll());
    }
    return files;
}

struct Run
{
    int exitCode = -1;
    QByteArray output;
};

Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Error messages land in `output` too, where a failed check prints them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A tool that reads its standard input gets the end of it at once instead of waiting for an
    // answer.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    process.waitForFinished(60000);
    // A crashed tool gives -1, so it cannot pass where exit code 0 is expected.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

// Global because a Qt message handler is a plain function and can carry no state; a test clears it
// before use.
QStringList logged;
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logged.append(message);
}

} // namespace

class TestBackupProtection : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    // Holds the source files and the backups, apart from the live data that a restore replaces.
    // Both are optional so that init() can build them anew and cleanup() remove them for each
    // test.
    std::optional<QTemporaryDir> outside;

    QString backupPath() const { return outside->filePath(u"protected.bak"_s); }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        outside.emplace();
        QByteArray scan(300000, Qt::Uninitialized); // a scan does not compress: stored as it is
        // The fixed seed gives the same 300000 bytes on every run, filled as 75000 words of four
        // bytes. aBackupOfTheEarlierLayoutIsRestored() recognises the scan by this size, so the
        // two numbers must change together.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(scan.data()), scan.size() / 4);
        registerDocument(writeSourceFile(outside->path(), u"請求書.pdf"_s, scan), {{u"山田商事"_s}});
        registerDocument(writeSourceFile(outside->path(), u"領収書.pdf"_s), {{u"鈴木物産"_s}});
        QVERIFY(BackupRestoreService().backupExecute(backupPath(), Secret(password)));
    }
    void cleanup()
    {
        root.reset();
        outside.reset();
    }

    // Other tools read nothing without the password and check every entry with it.
    void otherToolsNeedThePassword()
    {
        QVERIFY(BackupRestoreService::isProtected(backupPath()));
        // With -p the entry's content goes to the output, so the check can look for the text every
        // SQLite file starts with as well as at the exit code.
        const Run unzip = run(u"unzip"_s, {u"-p"_s, backupPath(), u"db/hozonix.db"_s});
        QVERIFY2(unzip.exitCode != 0 && !unzip.output.contains("SQLite format 3"), unzip.output.constData());
        // The password follows -p without a space; "t" tests every entry without extracting it.
        const Run wrong = run(u"7z"_s, {u"t"_s, u"-pnot-it"_s, backupPath()});
        QVERIFY2(wrong.exitCode != 0, wrong.output.constData());
        const Run right = run(u"7z"_s, {u"t"_s, u"-p"_s % password, backupPath()});
        QVERIFY2(right.exitCode == 0 && right.output.contains("Everything is Ok"), right.output.constData());
    }

    // The right password gives back every file byte for byte; a wrong one, none at all or a
    // damaged entry change nothing.
    void onlyTheRightPasswordRestores()
    {
        const QMap<QString, QByteArray> backedUp = liveFiles();
        // Also keeps the comparisons with `backedUp` from passing on two empty maps.
        QCOMPARE(backedUp.size(), 2);
        // Makes the live data differ from the backup; without it, a restore that wrongly went
        // through would leave the same files and go unnoticed.
        registerDocument(writeSourceFile(outside->path(), u"後.pdf"_s), {{u"後から"_s}});
        const QMap<QString, QByteArray> later = liveFiles();

        // Differs from the right password in its last digit only.
        QVERIFY(!BackupRestoreService::passwordOpens(backupPath(), Secret(u"春の合言葉-2025"_s)));
        QVERIFY_THROWS_EXCEPTION(std::exception, BackupRestoreService().restoreExecute(backupPath(), Secret(u"x"_s)));
        QVERIFY_THROWS_EXCEPTION(std::exception, BackupRestoreService().restoreExecute(backupPath(), {}));
        // Files and database are both looked at, since a restore that stopped halfway could have
        // changed just one of them.
        QCOMPARE(liveFiles(), later);
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 3);

        QFile damaged(outside->filePath(u"damaged.bak"_s));
        QVERIFY(QFile::copy(backupPath(), damaged.fileName()));
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        QByteArray bytes = damaged.readAll();
        const qsizetype inside = bytes.size() / 2; // within the scan's entry, most of the archive
        // XOR with a value other than zero changes the byte whatever it was.
        bytes[inside] = char(bytes[inside] ^ 0x5a);
        // Reading left the position at the end, where the write would append a second copy.
        damaged.seek(0);
        damaged.write(bytes);
        damaged.close();
        // The password is right here, so the damage alone has to stop the restore.
        QVERIFY_THROWS_EXCEPTION(std::exception,
            BackupRestoreService().restoreExecute(damaged.fileName(), Secret(password)));
        QCOMPARE(liveFiles(), later);

        // The restore that succeeds comes last: the refusals above are compared with the later
        // data, which this one replaces.
        QVERIFY(BackupRestoreService::passwordOpens(backupPath(), Secret(password)));
        QVERIFY(BackupRestoreService().restoreExecute(backupPath(), Secret(password)));
        BackupRestoreService().discardReplacedData();
        QCOMPARE(liveFiles(), backedUp);
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 2);
    }

    // One byte changed anywhere in an encrypted entry's stored bytes: the salt and the password
    // check make it a wrong password, the content and the authentication code a damaged entry (the
    // content's last byte breaks its deflate stream, found before the code is reached).
    // Either way nothing of it is taken, by the check as by a restore.
    void aChangedByteOfAnEncryptedEntryIsFound_data()
    {
        QTest::addColumn<int>("from");     // where the byte is, from the entry's stored bytes' start
        QTest::addColumn<bool>("fromEnd"); // or from their end
        QTest::addColumn<QString>("said");
        // The stored bytes of an AES-256 entry are 16 of salt (0 to 15), 2 of password check (16
        // and 17), the content from 18 on, and 10 of authentication code. So 11 from the end is
        // the content's last byte and 1 from the end the code's last. A changed salt derives
        // another check value, hence a message about the password.
        QTest::newRow("salt") << 3 << false << u"パスワード"_s;
        QTest::newRow("password check") << 17 << false << u"パスワードが違います"_s;
        QTest::newRow("first content byte") << 18 << false << u"認証コードが内容と合いません"_s;
        QTest::newRow("last content byte") << 11 << true << u"バックアップファイルが壊れています: db/hozonix.db"_s;
        QTest::newRow("authentication code") << 1 << true << u"認証コードが内容と合いません"_s;
    }
    void aChangedByteOfAnEncryptedEntryIsFound()
    {
        QFETCH(int, from);
        QFETCH(bool, fromEnd);
        QFETCH(QString, said);
        // Prints where the entry's stored bytes start and how many there are. The lengths of the
        // name and the extra field are read from the local header, since the central directory's
        // extra field may have another length. A header at 0 with a name of 13 bytes and an extra
        // field of 11 gives 30 + 13 + 11 = 54.
        const QStringList located = QString::fromUtf8(run(u"python3"_s, {u"-c"_s,
            u"import struct, sys, zipfile\n"
             "info = zipfile.ZipFile(sys.argv[1]).getinfo('db/hozonix.db')\n"
             "raw = open(sys.argv[1], 'rb')\n"
             "raw.seek(info.header_offset)\n"
             "name, extra = struct.unpack('<HH', raw.read(30)[26:30])\n"
             "print(info.header_offset + 30 + name + extra, info.compress_size)\n"_s,
            backupPath()}).output).split(u' ');
        QCOMPARE(located.size(), 2);
        const qint64 start = located[0].toLongLong();
        // With a start of 54 and a size of 1000 the entry ends at 1053: 11 from the end is 1043,
        // just before the code at 1044 to 1053.
        const qint64 at = fromEnd ? start + located[1].trimmed().toLongLong() - from : start + from;

        // The backup itself can be damaged, as init() makes a new one for the next row.
        QFile damaged(backupPath());
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        QVERIFY(damaged.seek(at));
        const char byte = damaged.read(1).at(0);
        // Reading the byte moved the position past it.
        QVERIFY(damaged.seek(at));
        damaged.write(QByteArray(1, char(byte ^ 0x01)));
        damaged.close();

        // The check reports the damage in its findings, while the restore below throws.
        const VerificationReport report = StoreVerificationService().verifyBackup(backupPath(), Secret(password));
        const QString findings = report.findings.join(u'\n');
        QVERIFY2(findings.contains(said), qPrintable(findings));
        registerDocument(writeSourceFile(outside->path(), u"後.pdf"_s), {{u"後から"_s}});
        const QMap<QString, QByteArray> later = liveFiles();
        QVERIFY_THROWS_EXCEPTION(std::exception, BackupRestoreService().restoreExecute(backupPath(), Secret(password)));
        QCOMPARE(liveFiles(), later);
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 3);
    }

    // The entries of a protected backup carry no CRC, and what does not shrink is deflated all the
    // same; a backup that an earlier version wrote (libzip's layout: AE-2 entries with the
    // content's CRC, the scan stored as it is) is restored as well.
    void aBackupOfTheEarlierLayoutIsRestored()
    {
        const QMap<QString, QByteArray> backedUp = liveFiles();
        const QMap<QString, QByteArray> entries = entriesReadByLibzip(backupPath(), password);
        QCOMPARE(problemsFoundByEveryReader(backupPath(), password), QString());

        int error = 0;
        zip_t *archive = zip_open(QFile::encodeName(backupPath()).constData(), 0, &error);
        QVERIFY(archive);
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            // A missing name gives -1, which becomes an index no archive has, so the replacement
            // below fails.
            const auto index = zip_uint64_t(zip_name_locate(archive, it.key().toUtf8().constData(), 0));
            // The last 0 leaves the buffer with the caller. libzip reads it only in zip_close(),
            // so `entries` has to live and stay unchanged until then.
            zip_source_t *source = zip_source_buffer(archive, it.value().constData(), zip_uint64_t(it.value().size()), 0);
            QCOMPARE(zip_file_replace(archive, index, source, 0), 0);
            const bool scan = it.value().size() == 300000;
            QCOMPARE(zip_set_file_compression(archive, index, scan ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0), 0);
            QCOMPARE(zip_file_set_encryption(archive, index, ZIP_EM_AES_256, password.toUtf8().constData()), 0);
        }
        // Only this writes the new archive; the calls above just note the changes.
        QCOMPARE(zip_close(archive), 0);
        archive = zip_open(QFile::encodeName(backupPath()).constData(), ZIP_RDONLY, &error);
        zip_stat_t stat;
        QCOMPARE(zip_stat(archive, "db/hozonix.db", 0, &stat), 0);
        // Proves that the rebuilt archive really carries the CRC; otherwise the restore below
        // would not test that layout.
        QVERIFY(stat.crc != 0);
        zip_discard(archive);

        registerDocument(writeSourceFile(outside->path(), u"後.pdf"_s), {{u"後から"_s}});
        QVERIFY(BackupRestoreService().restoreExecute(backupPath(), Secret(password)));
        QCOMPARE(liveFiles(), backedUp);
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 2);
    }

    // A database put into a protected backup without encryption, in place of the encrypted one:
    // the password still opens the backup, but neither a restore nor the check accepts it.
    void anUnencryptedEntryInAProtectedBackupIsRefused()
    {
        // Only the beginning looks like a database. The entry has to be refused for its missing
        // encryption before its content matters.
        const QByteArray database("SQLite format 3 of someone else");
        int error = 0;
        zip_t *archive = zip_open(QFile::encodeName(backupPath()).constData(), 0, &error);
        QVERIFY(archive);
        zip_source_t *source = zip_source_buffer(archive, database.constData(), zip_uint64_t(database.size()), 0);
        const auto index = zip_uint64_t(zip_name_locate(archive, "db/hozonix.db", 0));
        QCOMPARE(zip_file_replace(archive, index, source, 0), 0);
        QCOMPARE(zip_file_set_encryption(archive, index, ZIP_EM_NONE, nullptr), 0);
        QCOMPARE(zip_close(archive), 0);
        QVERIFY(BackupRestoreService::passwordOpens(backupPath(), Secret(password)));

        // Caught by hand to compare the whole message: a refusal for another reason, such as an
        // unusable database, must not pass.
        try {
            BackupRestoreService().restoreExecute(backupPath(), Secret(password));
            QFAIL("restored");
        } catch (const std::exception &refused) {
            QCOMPARE(QString::fromUtf8(refused.what()),
                     u"このバックアップファイルは復元できません。パスワードで保護されているのに暗号化されていない項目があります：db/hozonix.db"_s);
        }
        // Two here, as this test registers no third document.
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM electric_files"_s), 2);
        const VerificationReport report = StoreVerificationService().verifyBackup(backupPath(), Secret(password));
        QVERIFY2(report.findings.contains(u"パスワードで保護されたバックアップに、暗号化されていない項目があります：db/hozonix.db"_s),
                 qPrintable(report.findings.join(u'\n')));
    }

    // Nothing of the password reaches the log, with every debug line on.
    void thePasswordIsNeverLogged()
    {
        QLoggingCategory::setFilterRules(u"*.debug=true"_s);
        logged.clear();
        // The handler and the filter rules hold for the whole process, so both are put back below.
        const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
        try {
            BackupRestoreService().backupExecute(outside->filePath(u"again.bak"_s), Secret(password));
            BackupRestoreService::passwordOpens(backupPath(), Secret(password));
            // Has to stay last in this block: it throws, and whatever followed it here would be
            // skipped.
            BackupRestoreService().restoreExecute(backupPath(), Secret(u"違う"_s));
        } catch (const std::exception &) {
        }
        BackupRestoreService().restoreExecute(backupPath(), Secret(password));
        // Put back before the first check, because a failed QVERIFY leaves the function at once.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        // Without lines to look at, the loop below would pass and prove nothing.
        QVERIFY(logged.size() > 5);
        for (const QString &line : std::as_const(logged)) {
            QVERIFY2(!line.contains(password) && !line.contains(u"違う"_s), qPrintable(line));
            // The password's UTF-8 bytes in hexadecimal, as a logged dump of them would show.
            QVERIFY2(!line.contains(QString::fromLatin1(password.toUtf8().toHex())), qPrintable(line));
        }
    }
};

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestBackupProtection)
#include "tst_backup_protection.moc"
