/*
 * Runs the built command-line program as a separate process and judges it by its exit code, its
 * two output streams and the files it leaves. The tests prepare a store in their own process
 * through the application's services and then let the program work on the same data folder. Exit
 * code 0 means success, 1 a failure or a problem found, and 2 wrong usage. The test closes its own
 * database connections before it compares the store's files or rewrites the database directly.
 * Helpers at the top change backups and the history, so that the checks have something to find.
 */
#include "application/services/backup/backup_restore_service.h"
#include "application/services/export/search_export_service.h"
#include "application/services/version/version_service.h"
#include "domain/providers/document_types_list.h"
#include "infrastructure/database/connection_registry.h"
#include "infrastructure/database/tables/document_history_table_provider.h"
#include "platform/single_instance_guard.h"
#include "support/invoice_set/invoice_set.h"
#include "support/local_time_stamp_authority.h"
#include "support/sample_documents.h"
#include "support/local_imap_server.h"
#include "support/sample_mails.h"
#include "support/sample_e_invoices.h"
#include "application/services/mail/mail_settings.h"
#include "support/test_data_root.h"
#include "utilities/utility_string_convert.h"

#include <SQLiteCpp/Database.h>
#include <zip.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;
using hozonix::test::LocalImapServer;

namespace {

// The code stays -1 when the program crashed or ran out of time. No test expects that value, so
// such a run fails each comparison.
struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

// The installed program as a user or a timer starts it: its own process, the same data folder.
CliRun runCli(const QStringList &arguments, const QString &language = u"C.UTF-8"_s, const QByteArray &input = {})
{
    // The locale is a parameter because messages follow it: C.UTF-8 gives the English texts and
    // ja_JP.UTF-8 the Japanese ones that many tests look for. Both variables are set so that the
    // machine's own locale has no influence.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LANG"_s, language);
    environment.insert(u"LC_ALL"_s, language);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(HOZONIX_CLI_PATH), arguments);
    process.write(input);
    // Closing the channel ends the program's standard input. Without it a command that reads its
    // password from "-" could wait for more until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// An unreadable file gives an empty array and not an error, so it still differs from the digest of
// a file that could be read.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// Every file below the data root with its digest: what "nothing was changed" compares.
QMap<QString, QByteArray> storeContent(const QString &root)
{
    // Keys are paths relative to the given folder. Two folders with the same files therefore
    // compare equal, which lets a test hold "before-restore" against an earlier "current". Empty
    // folders do not appear.
    QMap<QString, QByteArray> content;
    const QDir base(root);
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        content.insert(base.relativeFilePath(path), digestOf(path));
    }
    return content;
}

// A missing archive or entry gives an empty array, the same as an empty entry.
QByteArray entryContent(const QString &backup, const QString &name)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(backup).constData(), ZIP_RDONLY, &error);
    zip_stat_t stat;
    zip_file_t *entry = archive && zip_stat(archive, name.toUtf8().constData(), 0, &stat) == 0
        ? zip_fopen(archive, name.toUtf8().constData(), 0)
        : nullptr;
    QByteArray content;
    if (entry) {
        content.resize(qsizetype(stat.size));
        // The buffer is first sized from the directory and then cut to what was really read. A
        // read error returns -1, which the maximum turns into 0.
        content.resize(qsizetype(qMax<zip_int64_t>(0, zip_fread(entry, content.data(), stat.size))));
        zip_fclose(entry);
    }
    if (archive)
        zip_discard(archive);
    return content;
}

// Changes a backup as someone with a ZIP tool could: the entry gets new content (null: taken out),
// or is added; every other entry stays as it was.
bool rewriteEntry(const QString &backup, const QString &name, const std::optional<QByteArray> &content)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(backup).constData(), 0, &error);
    if (!archive)
        return false;
    const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), 0);
    // The copy is made here because it must live until zip_close() at the end of this function.
    const QByteArray kept = content.value_or(QByteArray()); // libzip reads it when the archive is closed
    bool done = false;
    // Taking out an entry that is not there counts as a failure, so a test cannot go on with an
    // unchanged backup.
    if (!content) {
        done = index >= 0 && zip_delete(archive, zip_uint64_t(index)) == 0;
    } else {
        zip_source_t *source = zip_source_buffer(archive, kept.constData(), zip_uint64_t(kept.size()), 0);
        done = index >= 0 ? zip_file_replace(archive, zip_uint64_t(index), source, 0) == 0
                          : zip_file_add(archive, name.toUtf8().constData(), source, 0) >= 0;
    }
    // The close comes first in the condition: it writes the archive and frees the handle, and it
    // has to run even when the change before it failed.
    return zip_close(archive) == 0 && done;
}

// Python's zipfile writes the archive anew without the entry, as someone tidying a backup might.
bool withoutEntry(const QString &backup, const QString &name)
{
    // The new archive is written beside the old one and moved over it only after both are closed.
    // The name to leave out is passed as an argument and needs no quoting in the script.
    QProcess python;
    python.start(u"python3"_s, {u"-c"_s, u"import shutil, sys, zipfile\n"
                                         "source, name = sys.argv[1], sys.argv[2]\n"
                                         "with zipfile.ZipFile(source) as old, zipfile.ZipFile(source + '.new', 'w', zipfile.ZIP_DEFLATED) as new:\n"
                                         "    for item in old.infolist():\n"
                                         "        if item.filename != name:\n"
                                         "            new.writestr(item, old.read(item))\n"
                                         "shutil.move(source + '.new', source)\n"_s,
                                backup, name});
    return python.waitForFinished(30000) && python.exitCode() == 0;
}

// Two entries exchange their names in the archive's directory, their bytes (encrypted or not) as
// they were: what needs no password.
bool swapNames(const QString &backup, const QString &first, const QString &second)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(backup).constData(), 0, &error);
    if (!archive)
        return false;
    // An archive cannot hold two entries of the same name, so the first one gets a temporary name.
    // Then the second takes the first name and the first takes the second. Each step runs only if
    // the one before it succeeded.
    const zip_int64_t a = zip_name_locate(archive, first.toUtf8().constData(), 0);
    const zip_int64_t b = zip_name_locate(archive, second.toUtf8().constData(), 0);
    const bool renamed = a >= 0 && b >= 0 && zip_file_rename(archive, zip_uint64_t(a), "swapping", 0) == 0
        && zip_file_rename(archive, zip_uint64_t(b), first.toUtf8().constData(), 0) == 0
        && zip_file_rename(archive, zip_uint64_t(a), second.toUtf8().constData(), 0) == 0;
    return zip_close(archive) == 0 && renamed;
}

// The backup's main database with SQL run on it, as bytes.
QByteArray changedDatabase(const QString &backup, const QString &folder, const std::string &sql)
{
    // The database is unpacked to a file, because SQLite has to open it to run the statements.
    const QString path = QDir(folder).filePath(u"changed.db"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entryContent(backup, u"db/hozonix.db"_s)) < 0)
        return {};
    file.close();
    {
        // The block closes the connection before the file is read again, so that the bytes
        // returned hold the finished change.
        SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE);
        database.exec(sql);
    }
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The store's history rewritten by someone who knows how its chain is made: `sql` runs with its
// guards dropped, then every chain value is computed anew, so that the history checks by itself.
void rewriteHistory(const QString &databasePath, const std::string &sql)
{
    // The triggers have to go before the given SQL runs, since they forbid changing or deleting
    // history entries. The statements and the SQL are executed as one text.
    SQLite::Database database(databasePath.toStdString(), SQLite::OPEN_READWRITE);
    database.exec("DROP TRIGGER IF EXISTS document_history_never_changes;"
                  " DROP TRIGGER IF EXISTS document_history_never_deleted;"
                  " DROP TRIGGER IF EXISTS document_history_timestamps_never_deleted; "
                  + sql);
    QList<DocumentHistory> entries;
    // The entries are collected first and updated afterwards, so the table is not changed while it
    // is being read.
    DocumentHistoryTableProvider().visitAll(database, [&](const DocumentHistory &entry) {
        entries.append(entry);
        return true;
    });
    QString previous;
    // Each value is computed from the entry and the value before it, starting from an empty text.
    // A change in entry 2 therefore changes the value of entry 2 and of each later one.
    for (DocumentHistory &entry : entries) {
        entry.chain = entry.chainAfter(previous);
        previous = entry.chain;
        SQLite::Statement update(database, "UPDATE document_history SET chain = ? WHERE id = ?");
        update.bind(1, entry.chain.toStdString());
        update.bind(2, static_cast<int64_t>(entry.id));
        update.exec();
    }
}

// The archive's comment set as a ZIP tool sets it, every entry as it was.
bool withComment(const QString &backup, const QByteArray &comment)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(backup).constData(), 0, &error);
    if (!archive)
        return false;
    // The length is passed as 16 bits, because a ZIP comment cannot be longer than 65,535 bytes.
    const bool set = zip_set_archive_comment(archive, comment.constData(), zip_uint16_t(comment.size())) == 0;
    return zip_close(archive) == 0 && set;
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    // Folder for source files, passwords, backups and exports. It lies outside the data root, so
    // nothing put here changes a comparison of the store.
    std::optional<QTemporaryDir> work;

    QString workFile(const QString &name) const { return work->filePath(name); }

    // Three documents and the version record, as the program leaves a store.
    void storeSamples()
    {
        // The registrations give the documents the IDs 1, 2 and 3, and their history entries the
        // numbers 2, 3 and 4, after the entry that starts the history. Document 2 has two records,
        // so there are four records in three files. The third document is registered into the
        // trash. Many tests below rely on these numbers and on the amount of 1200 in the first
        // document.
        VersionService().setVersion();
        registerDocument(writeSourceFile(work->path(), u"a.pdf"_s, "%PDF-1.4 first"),
                         {SampleTab {u"山田商事"_s, 1200, QDate(2024, 1, 15), u"文具"_s}});
        registerDocument(writeSourceFile(work->path(), u"b.png"_s, "PNG second"),
                         {SampleTab {u"鈴木物産"_s, 800, QDate(2024, 2, 1)}, SampleTab {u"山田商事"_s, 300, QDate(2024, 2, 2)}});
        registerDocument(writeSourceFile(work->path(), u"c.pdf"_s, "%PDF-1.4 third"),
                         {SampleTab {u"山田商事"_s, 5000, QDate(2024, 3, 3), std::nullopt, u"備考あり"_s}}, 0, 1);
    }

    QString storedFile(int electricFileId) const
    {
        // The table keeps the path relative to the data root and with backslashes, for example
        // current\data\202401\name.pdf. The data root turns it into a path of this machine.
        return root->file(queryText(u"SELECT save_filename FROM physical_files WHERE electric_file_id = %1"_s.arg(electricFileId)));
    }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        work.emplace();
    }
    void cleanup()
    {
        // The store goes first, then the folder with its sources and backups.
        root.reset();
        work.reset();
    }

    void wrongUsageExitsWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList {};
        QTest::newRow("unknown command") << QStringList {u"restore"_s};
        QTest::newRow("unknown option") << QStringList {u"verify"_s, u"--fast"_s};
        QTest::newRow("backup without a file") << QStringList {u"backup"_s};
        QTest::newRow("keep of zero") << QStringList {u"backup"_s, u"--keep"_s, u"0"_s};
        QTest::newRow("keep not a number") << QStringList {u"backup"_s, u"--keep"_s, u"many"_s};
        QTest::newRow("export without a file") << QStringList {u"export"_s, u"--supplier"_s, u"山田"_s};
        QTest::newRow("impossible date") << QStringList {u"export"_s, u"--csv"_s, u"x.csv"_s, u"--from"_s, u"2024-13-01"_s};
        QTest::newRow("amount in words") << QStringList {u"export"_s, u"--csv"_s, u"x.csv"_s, u"--min-amount"_s, u"千"_s};
        QTest::newRow("dates reversed") << QStringList {u"export"_s, u"--csv"_s, u"x.csv"_s, u"--from"_s, u"2024-02-01"_s,
                                                        u"--to"_s, u"2024-01-01"_s};
        QTest::newRow("password file without a backup to check") << QStringList {u"verify"_s, u"--password-file"_s, u"-"_s};
        QTest::newRow("supplier too long") << QStringList {u"export"_s, u"--csv"_s, u"x.csv"_s, u"--supplier"_s,
                                                           QString(101, u'山')};
        // The options that an import needs, all valid. Rows that add them fail only because of the
        // one thing their name says.
        const QStringList required {u"--supplier"_s, u"山田"_s, u"--date"_s, u"2024-05-01"_s, u"--amount"_s, u"100"_s};
        QTest::newRow("handover without a place") << QStringList {u"handover"_s, u"--from"_s, u"2024-01-01"_s};
        QTest::newRow("handover to two places") << QStringList {u"handover"_s, u"a"_s, u"b"_s};
        QTest::newRow("import without files") << QStringList {u"import"_s} + required;
        QTest::newRow("import without an amount") << QStringList {u"import"_s, u"x.pdf"_s, u"--supplier"_s, u"山田"_s,
                                                                  u"--date"_s, u"2024-05-01"_s};
        QTest::newRow("import of an unknown type") << QStringList {u"import"_s, u"x.pdf"_s, u"--type"_s, u"手紙"_s} + required;
        QTest::newRow("import into an unknown group") << QStringList {u"import"_s, u"x.pdf"_s, u"--group"_s, u"ない"_s} + required;
    }

    void wrongUsageExitsWithTwo()
    {
        QFETCH(QStringList, arguments);
        // A store has to exist, because a missing one would end with 1 and hide whether the
        // arguments were checked.
        storeSamples();
        const CliRun run = runCli(arguments);
        QCOMPARE(run.code, 2);
        // Wrong usage is answered on the error stream with a pointer to the help, so a script that
        // reads the output does not take it for a result.
        QVERIFY2(run.err.contains(u"hozonix-cli --help"_s), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(workFile(u"x.csv"_s)));
    }

    void helpAndVersionFollowTheLocale()
    {
        // Help is asked for and therefore goes to standard output with exit code 0. Neither call
        // here needs a store.
        CliRun run = runCli({u"--help"_s}, u"ja_JP.UTF-8"_s);
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.contains(u"使い方: hozonix-cli <コマンド>"_s) && run.out.contains(u"verify"_s), qPrintable(run.out));
        run = runCli({u"backup"_s, u"--help"_s}, u"ja_JP.UTF-8"_s);
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.contains(u"hozonix-cli backup"_s) && run.out.contains(u"新しいものを N 個残します"_s), qPrintable(run.out));
        run = runCli({u"export"_s, u"--help"_s});
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.contains(u"Usage: hozonix-cli export"_s) && run.out.contains(u"--min-amount"_s), qPrintable(run.out));
        run = runCli({u"--version"_s});
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.startsWith(u"hozonix-cli 1.0.0"_s), qPrintable(run.out));
    }

    // Nothing is there to read: an error, and still nothing there afterwards.
    void aMissingStoreIsAFailureAndStaysMissing()
    {
        // No samples are stored before this loop. The arguments are correct, so the expected code
        // is 1 for a failure and not 2 for wrong usage.
        for (const QStringList &arguments : {QStringList {u"verify"_s}, QStringList {u"backup"_s, workFile(u"b.bak"_s)},
                                             QStringList {u"export"_s, u"--csv"_s, workFile(u"x.csv"_s)}}) {
            const CliRun run = runCli(arguments);
            QCOMPARE(run.code, 1);
            QVERIFY2(run.err.contains(u"There is no store"_s), qPrintable(run.err));
        }
        // Checked after the three commands: opening a database that does not exist could easily
        // create it, along with its folders.
        QVERIFY(!QFileInfo::exists(root->path()));
        QVERIFY(!QFileInfo::exists(workFile(u"b.bak"_s)));
    }

    // The backup is the backup screen's: it verifies, and a restore gives back every document
    // and file. The commands read the store without changing a byte of it (the backup notes
    // where it went in backups.ini beside it).
    void aBackupVerifiesAndRestoresAndTheStoreIsUntouched()
    {
        storeSamples();
        // Only "current" is compared, since the backup may write its note next to that folder.
        const QMap<QString, QByteArray> before = storeContent(root->path() % u"/current"_s);
        const QString backup = workFile(u"nightly.bak"_s);
        CliRun run = runCli({u"backup"_s, backup});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY2(run.err.contains(u"Backup written"_s), qPrintable(run.err));
        QVERIFY(!run.err.contains(u'\r')); // no progress line when the output is no terminal
        run = runCli({u"verify"_s, u"--backup"_s, backup});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY2(run.err.contains(u"No problem found (3 stored files)"_s), qPrintable(run.err));
        run = runCli({u"verify"_s});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        run = runCli({u"export"_s, u"--csv"_s, workFile(u"all.csv"_s)});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(storeContent(root->path() % u"/current"_s), before);

        const QByteArray firstFile = fileContent(storedFile(1));
        // The backup does not hold this document. The counts of 3 after the restore show that it
        // is gone and that the three earlier ones are back.
        registerDocument(writeSourceFile(work->path(), u"later.pdf"_s, "%PDF-1.4 later"), {SampleTab {}});
        QVERIFY(BackupRestoreService().restoreExecute(backup, {}));
        // The restore keeps the data it replaced; this removes them again, before the restored
        // store is looked at.
        BackupRestoreService().discardReplacedData();
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 3);
        QCOMPARE(queryInteger(u"SELECT count(*) FROM file_hashes"_s), 3);
        QCOMPARE(fileContent(storedFile(1)), firstFile);
    }

    // The command line runs where no display is: it links Qt Core, never Qt Gui or Widgets.
    void theCommandLineLinksNoWidgets()
    {
        QProcess objdump;
        // objdump -p lists the libraries that the program itself names as needed. The check for Qt
        // Core shows that the output was readable at all, so that the missing names below mean
        // something.
        objdump.start(u"objdump"_s, {u"-p"_s, QStringLiteral(HOZONIX_CLI_PATH)});
        QVERIFY(objdump.waitForFinished(30'000));
        const QString headers = QString::fromUtf8(objdump.readAllStandardOutput());
        QVERIFY2(headers.contains(QRegularExpression(u"NEEDED\\s+libQt6Core"_s)), qPrintable(headers));
        QVERIFY2(!headers.contains(u"libQt6Gui"_s) && !headers.contains(u"libQt6Widgets"_s), qPrintable(headers));
    }

    // A backup or a check killed half-way leaves its copy of the data in the temporary folder;
    // the next run, whatever it does, removes it.
    void theNextRunRemovesWhatAKilledRunLeft_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("arguments");
        // "{work}" stands for the test's folder. QTest calls the data function before init(), when
        // that folder does not exist yet, so the test fills in the path itself.
        QTest::newRow("backup") << u"backup-snapshots-taken"_s << QStringList {u"backup"_s, u"{work}/cut.bak"_s};
        QTest::newRow("backup check") << u"backup-check-unpacked"_s
                                      << QStringList {u"verify"_s, u"--backup"_s, u"{work}/whole.bak"_s};
    }
    void theNextRunRemovesWhatAKilledRunLeft()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, arguments);
        QTemporaryDir temporary;
        // The old value is put back by a guard, because a failing check returns from the middle of
        // the test. A variable that was not set is removed again and not set to an empty text.
        const QByteArray usual = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        const auto putBack = qScopeGuard([&usual] { usual.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", usual); });
        storeSamples();
        // Makes the archive that the second row checks. A backup that ends normally leaves no
        // working folder, which the next check confirms before the run that is cut off.
        QCOMPARE(runCli({u"backup"_s, workFile(u"whole.bak"_s)}).code, 0);
        const QDir shared(temporary.path());
        QCOMPARE(shared.entryList({u"hozonix-work-*"_s}, QDir::Dirs), QStringList());

        QProcess killed;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // This environment variable makes the program end abruptly at the named step. The test
        // expects a crash and not an exit code, so none of the program's own clean-up runs.
        environment.insert(u"HOZONIX_CRASH_AT"_s, step);
        killed.setProcessEnvironment(environment);
        killed.start(QStringLiteral(HOZONIX_CLI_PATH), arguments.replaceInStrings(u"{work}"_s, work->path()));
        QVERIFY(killed.waitForFinished(60'000));
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        // Exactly one folder is left behind. Without this check the test would also pass if the
        // run had ended before it copied anything.
        QCOMPARE(shared.entryList({u"hozonix-work-*"_s}, QDir::Dirs).size(), 1);

        // Even a command that never touches the store clears the folder, so the clean-up belongs
        // to the start of the program.
        QCOMPARE(runCli({u"--version"_s}).code, 0);
        QCOMPARE(shared.entryList({u"hozonix-work-*"_s}, QDir::Dirs), QStringList());
    }

    // A protected backup takes its password from a file or from standard input, never from the
    // command line, and is checked with it; without it, or with another, the check fails.
    void aProtectedBackupTakesItsPasswordFromAFileOrStandardInput()
    {
        storeSamples();
        const QString backup = workFile(u"protected.bak"_s);
        // The file ends with a Windows line break, which is not part of the password: the check
        // below opens the backup without it.
        const QString passwordFile = writeSourceFile(work->path(), u"pw.txt"_s, "秘密の言葉\r\n");
        CliRun run = runCli({u"backup"_s, u"--password-file"_s, passwordFile, backup});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY(BackupRestoreService::isProtected(backup));
        QVERIFY(BackupRestoreService::passwordOpens(backup, Secret(u"秘密の言葉"_s)));

        // The same password comes through standard input with a plain line feed, and it opens the
        // backup too.
        run = runCli({u"verify"_s, u"--backup"_s, backup, u"--password-file"_s, u"-"_s}, u"C.UTF-8"_s, "秘密の言葉\n");
        QVERIFY2(run.code == 0 && run.err.contains(u"No problem found (3 stored files)"_s), qPrintable(run.err));
        run = runCli({u"verify"_s, u"--backup"_s, backup});
        QVERIFY2(run.code == 1 && run.err.contains(u"パスワードで保護されています"_s), qPrintable(run.err));
        // A different password that shares its beginning with the right one. The text searched for
        // in the next check is contained in both, so one check shows that neither was printed.
        run = runCli({u"verify"_s, u"--backup"_s, backup, u"--password-file"_s, u"-"_s}, u"C.UTF-8"_s, "秘密\n");
        QVERIFY2(run.code == 1 && run.err.contains(u"パスワードが違います。"_s), qPrintable(run.err));
        QVERIFY(!run.err.contains(u"秘密"_s) && !run.out.contains(u"秘密"_s));
        // An empty line is no password. It is refused as wrong usage, so that no backup is written
        // that only looks protected.
        run = runCli({u"backup"_s, u"--password-file"_s, u"-"_s, workFile(u"empty.bak"_s)}, u"C.UTF-8"_s, "\n");
        QCOMPARE(run.code, 2);
        QVERIFY(!QFileInfo::exists(workFile(u"empty.bak"_s)));
    }

    // A byte-order mark before the password is no part of it; a password over the limit is refused
    // with a message, never cut.
    void aPasswordFileIsReadAsWritten()
    {
        storeSamples();
        const QString backup = workFile(u"bom.bak"_s);
        const QString withMark = writeSourceFile(work->path(), u"bom.txt"_s, "\xEF\xBB\xBF秘密の言葉\n");
        CliRun run = runCli({u"backup"_s, u"--password-file"_s, withMark, backup});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // Opens the backup without the mark, which shows that the program dropped the three bytes
        // before it used the password.
        QVERIFY(BackupRestoreService::passwordOpens(backup, Secret(u"秘密の言葉"_s)));

        // 4,096 bytes are still accepted and the line break after them does not count. One byte
        // more is refused below, even without a line break. The limit counts bytes, not
        // characters.
        const QString longest = writeSourceFile(work->path(), u"long.txt"_s, QByteArray(4096, 'a') + "\n");
        run = runCli({u"backup"_s, u"--password-file"_s, longest, workFile(u"longest.bak"_s)});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QString tooLong = writeSourceFile(work->path(), u"longer.txt"_s, QByteArray(4097, 'a'));
        run = runCli({u"backup"_s, u"--password-file"_s, tooLong, workFile(u"longer.bak"_s)});
        QVERIFY2(run.code == 2 && run.err.contains(u"longer than 4,096 bytes"_s), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(workFile(u"longer.bak"_s)));
    }

    // Typed at a terminal, a password is not shown, and a new backup's is asked twice: two that
    // differ make no backup.
    void aPasswordTypedAtATerminalIsNotShown()
    {
        storeSamples();
        // Starts a backup whose standard input is a pseudo-terminal and types the given lines into
        // it. It returns the exit code with what the terminal echoed and what the program wrote to
        // its error stream, so that the caller can search both for the password.
        const auto typeAt = [&](const QString &backup, const QByteArrayList &lines) {
            int terminal = -1;
            int typing = -1;
            if (::openpty(&terminal, &typing, nullptr, nullptr, nullptr) != 0)
                qFatal("no terminal");
            QProcess process;
            // The program opens the typing end by its device name and so sees a real terminal,
            // which a pipe would not give it. The other end stays with the test.
            process.setStandardInputFile(QString::fromLocal8Bit(::ttyname(typing)));
            process.start(QStringLiteral(HOZONIX_CLI_PATH), {u"backup"_s, u"--password-file"_s, u"-"_s, backup});
            if (!process.waitForStarted())
                qFatal("hozonix-cli did not start");
            QByteArray prompts;
            // One prompt for each line, in order, so a caller may pass two lines at most.
            const QByteArrayList asked { "Password: ", "Type it again: " };
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // Typed once the prompt shows, as a person would: the echo is off by then.
                while (!prompts.contains(asked[i]) && process.state() == QProcess::Running) {
                    process.waitForReadyRead(200);
                    // The text is collected across rounds because a prompt can arrive in pieces.
                    // The loop also ends when the program has stopped, so an early failure does
                    // not leave the test waiting.
                    prompts += process.readAllStandardError();
                }
                ::write(terminal, lines[i].constData(), size_t(lines[i].size()));
            }
            process.waitForFinished(120000);
            prompts += process.readAllStandardError();
            // What the terminal echoed can now be read from the test's end. The descriptor is
            // switched to non-blocking first, since normally there is nothing to read and a
            // blocking read would wait for good.
            QByteArray shown(4096, '\0');
            ::fcntl(terminal, F_SETFL, O_NONBLOCK);
            const ssize_t got = ::read(terminal, shown.data(), size_t(shown.size()));
            // A read that finds nothing returns -1, which becomes an empty text here.
            shown.resize(std::max<ssize_t>(got, 0));
            ::close(typing);
            ::close(terminal);
            return std::make_pair(process.exitCode(), QByteArray(shown + prompts));
        };
        const auto [code, seen] = typeAt(workFile(u"typed.bak"_s), {"himitsu-1\n", "himitsu-1\n"});
        QVERIFY2(code == 0, seen.constData());
        QVERIFY2(!seen.contains("himitsu"), seen.constData());
        QVERIFY(BackupRestoreService::passwordOpens(workFile(u"typed.bak"_s), Secret(u"himitsu-1"_s)));

        // The second line differs from the first. This counts as wrong usage, and no file may be
        // left.
        const auto [differs, message] = typeAt(workFile(u"mistyped.bak"_s), {"himitsu-1\n", "himitsu-2\n"});
        QVERIFY2(differs == 2 && message.contains("do not match"), message.constData());
        QVERIFY(!QFileInfo::exists(workFile(u"mistyped.bak"_s)));
    }

    // Timed backups go into a folder (by default the user's data folder) and the newest N of
    // them stay; files of other names are never touched.
    void keepLeavesTheNewestBackupsOnly()
    {
        storeSamples();
        const QString folder = workFile(u"backups"_s);
        QVERIFY(QDir().mkpath(folder));
        // Three files follow the naming pattern of timed backups. The other two do not, and one of
        // them is close: it has the prefix and the ending but no date.
        for (const QString &name : {u"hozonix-20200101-000000.bak"_s, u"hozonix-20210101-000000.bak"_s,
                                    u"hozonix-20220101-000000.bak"_s, u"notes.txt"_s, u"hozonix-mine.bak"_s})
            writeSourceFile(folder, name, "old");
        // With 2 to keep, the new backup and the one of 2022 stay, and those of 2020 and 2021 go.
        // Together with the two other files that makes four.
        CliRun run = runCli({u"backup"_s, u"--keep"_s, u"2"_s, folder});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QStringList left = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(left.size(), 4);
        // The list is sorted by name. Digits come before letters, so the two dated backups stand
        // first, then "hozonix-mine.bak" and "notes.txt".
        QCOMPARE(left.at(0), u"hozonix-20220101-000000.bak"_s);
        QVERIFY2(QRegularExpression(u"^hozonix-20\\d{6}-\\d{6}\\.bak$"_s).match(left.at(1)).hasMatch(), qPrintable(left.at(1)));
        QCOMPARE(left.mid(2), (QStringList {u"hozonix-mine.bak"_s, u"notes.txt"_s}));
        // The backup left under the dated name is a complete one and not just a file with a
        // fitting name.
        QVERIFY(runCli({u"verify"_s, u"--backup"_s, QDir(folder).filePath(left.at(1))}).code == 0);

        // Without a folder the backups go to a default place, which the program makes itself.
        run = runCli({u"backup"_s, u"--keep"_s, u"1"_s});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QString defaultFolder = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) % u"/hozonix/backups"_s;
        QCOMPARE(QDir(defaultFolder).entryList(QDir::Files).size(), 1);
        // The folder holds copies of the documents, so neither the group nor other users may read
        // it.
        QCOMPARE(QFileInfo(defaultFolder).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }

    void verifyNamesEveryProblemOfTheStore()
    {
        storeSamples();
        // Each document is damaged in another way: the first keeps its size but changes a byte,
        // the second is cut from 10 bytes to 3, and the third is deleted. A check of sizes alone
        // would miss the first.
        QFile damaged(storedFile(1));
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        QVERIFY(damaged.seek(2) && damaged.write("X") == 1); // same size, other bytes
        damaged.close();
        QVERIFY(QFile(storedFile(2)).resize(3));
        QVERIFY(QFile::remove(storedFile(3)));
        // Put beside a stored file, where the check looks for files that no document refers to.
        const QString stray = writeSourceFile(QFileInfo(storedFile(1)).path(), u"stray.pdf"_s, "left behind");
        // The trigger would refuse the update. The chain value is left as it was, so entry 3 no
        // longer fits its contents.
        executeSql(u"DROP TRIGGER document_history_never_changes"_s);
        executeSql(u"UPDATE document_history SET changes = '{}' WHERE id = 3"_s);

        const QMap<QString, QByteArray> before = storeContent(root->path());
        const CliRun run = runCli({u"verify"_s}, u"ja_JP.UTF-8"_s);
        QCOMPARE(run.code, 1);
        // Regular expressions, because stored names hold a date and a number that differ from run
        // to run. Four backslashes in the source stand for a single one in the text. The five
        // problems of the last line are the three files, the stray file and the broken chain.
        const QStringList expected {
            u"文書ID 1 のファイル current\\\\data\\\\\\d{6}\\\\\\d{17}\\.pdf：内容が記録と違います"_s,
            u"文書ID 2 のファイル \\S+\\.png：大きさが記録と違います（記録 10 バイト、実際 3 バイト）"_s,
            u"文書ID 3 のファイル \\S+：ファイルがありません"_s,
            u"どの文書からも参照されていないファイルがあります（削除はしていません）："_s % QRegularExpression::escape(stray),
            u"訂正・削除履歴の記録 3（文書ID 2、.*）で記録の連なりが切れています"_s,
            u"問題が 5件見つかりました"_s,
        };
        for (const QString &pattern : expected)
            QVERIFY2(QRegularExpression(pattern).match(run.err).hasMatch(), qPrintable(pattern % u"\n--- in ---\n"_s % run.err));
        // The comparison was taken after the damage was done: checking reports problems but
        // repairs and deletes nothing.
        QCOMPARE(storeContent(root->path()), before);
        QVERIFY(QFileInfo::exists(stray));
    }

    void verifyOfABackupFindsDamageAndMissingFiles()
    {
        storeSamples();
        const QString backup = workFile(u"b.bak"_s);
        QCOMPARE(runCli({u"backup"_s, backup}).code, 0);

        // One stored file taken out of the archive.
        const QString incomplete = workFile(u"incomplete.bak"_s);
        QVERIFY(QFile::copy(backup, incomplete));
        // The stored name becomes the entry's name in the archive: the separators are turned round
        // and the first 8 characters, the folder "current" and its separator, are cut off. So
        // current\data\202401\x.pdf becomes data/202401/x.pdf.
        const QString missingEntry = QDir::fromNativeSeparators(queryText(u"SELECT save_filename FROM physical_files WHERE id = 2"_s))
                                         .replace(u'\\', u'/')
                                         .mid(8);
        int error = 0;
        zip_t *archive = zip_open(QFile::encodeName(incomplete).constData(), 0, &error);
        QVERIFY(archive);
        // Done on a copy, because the second half of the test needs the whole backup again.
        QVERIFY(zip_delete(archive, zip_uint64_t(zip_name_locate(archive, missingEntry.toUtf8().constData(), 0))) == 0);
        QVERIFY(zip_close(archive) == 0);
        CliRun run = runCli({u"verify"_s, u"--backup"_s, incomplete}, u"ja_JP.UTF-8"_s);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(u"文書ID 2 のファイル"_s) && run.err.contains(u"バックアップにありません"_s), qPrintable(run.err));

        // A byte changed inside the first stored file's entry: its CRC no longer matches.
        QFile file(backup);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // The text can be found in the raw bytes only because the entry is stored without
        // compression. The search result is checked before a byte is changed.
        const qsizetype at = bytes.indexOf("%PDF-1.4 first");
        QVERIFY(at > 0);
        // Replaces the F of "%PDF" in place. The length stays the same, so the archive still opens
        // and only reading the entry shows the damage.
        bytes[at + 3] = 'X';
        QVERIFY(file.seek(0) && file.write(bytes) == bytes.size());
        file.close();
        run = runCli({u"verify"_s, u"--backup"_s, backup}, u"ja_JP.UTF-8"_s);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(u"バックアップファイルが壊れています"_s), qPrintable(run.err));
    }

    // Every backup carries a manifest: each file's SHA-256 and where the history ended. A file
    // changed, added or taken out of the backup, or its history cut short, is found against it.
    void verifyOfABackupHoldsItToItsManifest_data()
    {
        // The name "stored" stands for the first document's file, whose real name is known only
        // after it has been registered.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("sql"); // on the backup's main database
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QStringList>("findings");
        QTest::newRow("a stored file replaced")
            << u"stored"_s << QString() << QByteArray("%PDF-1.4 forged") << false
            << QStringList {u"項目の内容が内容の一覧と違います（SHA-256 が一致しません）："_s};
        QTest::newRow("a file added")
            << u"data/202401/extra.pdf"_s << QString() << QByteArray("%PDF-1.4 extra") << false
            << QStringList {u"内容の一覧にない項目がバックアップにあります：data/202401/extra.pdf"_s};
        QTest::newRow("the manifest taken out")
            << u"hozonix-manifest.json"_s << QString() << QByteArray() << true
            << QStringList {u"このバックアップには内容の一覧（hozonix-manifest.json）がありません。"_s};
        // The counter in sqlite_sequence is set back together with the deletion, so that the table
        // looks as if the entries had never been written. The digest, the end of the history in
        // the manifest and the missing entry of document 2 each still give it away.
        QTest::newRow("the newest history entries cut off")
            << u"db/hozonix.db"_s
            << u"DROP TRIGGER document_history_never_deleted; DELETE FROM document_history WHERE id >= 3;"
               " UPDATE sqlite_sequence SET seq = 2 WHERE name = 'document_history'"_s
            << QByteArray() << false
            << QStringList {u"項目の内容が内容の一覧と違います（SHA-256 が一致しません）：db/hozonix.db"_s,
                            u"バックアップ内の訂正・削除履歴の最後の記録が、内容の一覧に記録されたものと違います。"_s,
                            u"バックアップ内：文書ID 2 の訂正・削除履歴がありません。"_s};
    }

    void verifyOfABackupHoldsItToItsManifest()
    {
        QFETCH(QString, entry);
        QFETCH(QString, sql);
        QFETCH(QByteArray, content);
        QFETCH(bool, remove);
        QFETCH(QStringList, findings);
        storeSamples();
        const QString backup = workFile(u"b.bak"_s);
        QCOMPARE(runCli({u"backup"_s, backup}).code, 0);
        // The untouched backup has to pass first, so that the failure further down comes from the
        // change alone.
        QCOMPARE(runCli({u"verify"_s, u"--backup"_s, backup}).code, 0);
        if (entry == u"stored"_s)
            entry = QDir::fromNativeSeparators(queryText(u"SELECT save_filename FROM physical_files WHERE id = 1"_s))
                        .replace(u'\\', u'/')
                        .mid(8);
        // Rows with SQL carry no content of their own; it is made here from the database inside
        // this very backup.
        if (!sql.isEmpty())
            content = changedDatabase(backup, work->path(), sql.toStdString());
        // A null content takes the entry out. An empty one would leave an entry of length zero,
        // which is a different case.
        QVERIFY(rewriteEntry(backup, entry, remove ? std::nullopt : std::optional(content)));

        const CliRun run = runCli({u"verify"_s, u"--backup"_s, backup}, u"ja_JP.UTF-8"_s);
        QCOMPARE(run.code, 1);
        for (const QString &finding : std::as_const(findings))
            QVERIFY2(run.err.contains(finding), qPrintable(run.err));
    }

    // A backup changed by someone with ZIP tools, who needs no password for any of it: the
    // restore finds it, says what it found, and the data root stays as it was, byte for byte.
    void aTamperedBackupIsRefusedAndTheStoreStaysAsItWas_data()
    {
        // The first word says what is done to the backup, and the rest, if there is any, names the
        // entry it is done to.
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<bool>("protectedBackup");
        QTest::addColumn<QString>("finding");
        QTest::newRow("the main database taken out")
            << u"remove db/hozonix.db"_s << false << u"バックアップに hozonix.db がありません"_s;
        QTest::newRow("the version database taken out")
            << u"remove db/hozonix_version.db"_s << false << u"バックアップに hozonix_version.db がありません"_s;
        QTest::newRow("two stored files' names swapped")
            << u"swap"_s << false << u"項目の内容が内容の一覧と違います（SHA-256 が一致しません）：data/"_s;
        // The names are not encrypted, so they can be exchanged without the password. Each entry
        // still decrypts, but its digest no longer belongs to the name it carries.
        QTest::newRow("two stored files' names swapped in a protected backup")
            << u"swap"_s << true << u"項目の内容が内容の一覧と違います（SHA-256 が一致しません）：data/"_s;
        QTest::newRow("a stored file replaced")
            << u"replace"_s << false << u"文書ID 1 のファイル current\\data\\"_s;
        QTest::newRow("a journal put beside the database")
            << u"add db/hozonix.db-journal"_s << false << u"バックアップの形式にない項目があります：db/hozonix.db-journal"_s;
        QTest::newRow("a file in the clear put into a protected backup")
            << u"add data/202401/extra.pdf"_s << true << u"暗号化されていない項目があります"_s;
        QTest::newRow("the archive cut short") << u"truncate"_s << false << u"バックアップファイルを開けません"_s;
    }

    void aTamperedBackupIsRefusedAndTheStoreStaysAsItWas()
    {
        QFETCH(QString, tampering);
        QFETCH(bool, protectedBackup);
        QFETCH(QString, finding);
        storeSamples();
        const QString backup = workFile(u"b.bak"_s);
        const QString passwordFile = writeSourceFile(work->path(), u"pw.txt"_s, "合言葉\n");
        // Empty for a plain backup, so that the same calls serve both kinds.
        const QStringList password = protectedBackup ? QStringList {u"--password-file"_s, passwordFile} : QStringList();
        QCOMPARE(runCli(QStringList {u"backup"_s, backup} + password).code, 0);
        const auto storedEntry = [](int id) {
            return queryText(u"SELECT save_filename FROM physical_files WHERE id = %1"_s.arg(id)).replace(u'\\', u'/').mid(8);
        };
        // "remove db/hozonix.db" gives "remove" and "db/hozonix.db". For a single word such as
        // "swap" the entry is empty and not used.
        const QString verb = tampering.section(u' ', 0, 0);
        const QString entry = tampering.section(u' ', 1);
        if (verb == u"remove"_s) {
            QVERIFY(withoutEntry(backup, entry));
        } else if (verb == u"swap"_s) {
            QVERIFY(swapNames(backup, storedEntry(1), storedEntry(2)));
        } else if (verb == u"replace"_s) {
            QVERIFY(rewriteEntry(backup, storedEntry(1), QByteArray("%PDF-1.4 forged")));
        } else if (verb == u"add"_s) {
            QVERIFY(rewriteEntry(backup, entry, QByteArray("%PDF-1.4 put in")));
        } else {
            // A ZIP archive has its directory at the end, so without the last 100 bytes it cannot
            // be opened.
            QFile file(backup);
            QVERIFY(file.resize(file.size() - 100));
        }
        // Makes the store differ from the backup. If the refused restore had replaced the data all
        // the same, this document would be missing from the comparison.
        registerDocument(writeSourceFile(work->path(), u"later.pdf"_s, "%PDF-1.4 later"), {SampleTab {}});
        ConnectionRegistry::instance().closeAll();
        const QMap<QString, QByteArray> before = storeContent(root->path());

        const CliRun run = runCli(QStringList {u"restore"_s, backup} + password, u"ja_JP.UTF-8"_s);
        QVERIFY2(run.code == 1 && run.err.contains(finding), qPrintable(run.err));
        // Covers the whole data root and not only the live data, so a half-unpacked copy left
        // beside them would also be found.
        QCOMPARE(storeContent(root->path()), before);
        // The check alone also rejects the backup, without any attempt to restore it.
        QCOMPARE(runCli(QStringList {u"verify"_s, u"--backup"_s, backup} + password).code, 1);
    }

    // The restore keeps what it replaced; the undo brings it back byte for byte. Neither runs
    // while the window is open.
    void aRestoreKeepsWhatItReplacedForTheUndo()
    {
        storeSamples();
        const QString backup = workFile(u"b.bak"_s);
        QCOMPARE(runCli({u"backup"_s, backup}).code, 0);
        registerDocument(writeSourceFile(work->path(), u"later.pdf"_s, "%PDF-1.4 later"), {SampleTab {}});
        ConnectionRegistry::instance().closeAll();
        const QString live = root->path() % u"/current"_s;
        const QMap<QString, QByteArray> before = storeContent(live);
        {
            // The test takes the lock that the window holds while it is open. The block releases
            // it at the end, before the restores that are meant to succeed.
            SingleInstanceGuard program(SingleInstanceGuard::programName);
            QVERIFY(program.acquire());
            const CliRun refused = runCli({u"restore"_s, backup});
            QVERIFY2(refused.code == 1 && refused.err.contains(u"Hozonix is running"_s), qPrintable(refused.err));
            // The undo writes the store as well and is refused for the same reason.
            QCOMPARE(runCli({u"restore"_s, u"--undo"_s}).code, 1);
            QCOMPARE(storeContent(live), before);
        }

        CliRun run = runCli({u"restore"_s, backup});
        QVERIFY2(run.code == 0 && run.err.contains(u"Restored"_s), qPrintable(run.err));
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 3);
        ConnectionRegistry::instance().closeAll();
        // The replaced data are moved aside unchanged: the folder "before-restore" now has the
        // content that "current" had.
        QCOMPARE(storeContent(root->path() % u"/before-restore"_s), before);

        run = runCli({u"restore"_s, u"--undo"_s});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(storeContent(live), before);
        // Four documents again, the later one included, after the restore had brought the number
        // down to three.
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 4);
        // The undo takes what was kept and no backup, so naming one is wrong usage.
        QCOMPARE(runCli({u"restore"_s, u"--undo"_s, backup}).code, 2);
        ConnectionRegistry::instance().closeAll();
        // A restore over a kept set keeps the new one; the earlier goes with the command, not at
        // the next start.
        run = runCli({u"restore"_s, backup});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // The data just replaced are kept for an undo, and the second check shows that no older
        // set waits to be deleted.
        QVERIFY(QFileInfo::exists(root->path() % u"/before-restore"_s));
        QVERIFY(!QFileInfo::exists(root->path() % u"/before-restore.discarded"_s));

    }

    // A backup without its manifest (an earlier version's, or one changed since) is restored only
    // when the user says yes to what could not be checked.
    void aBackupWithoutItsManifestIsRestoredOnlyWithYes()
    {
        storeSamples();
        const QString backup = workFile(u"b.bak"_s);
        QCOMPARE(runCli({u"backup"_s, backup}).code, 0);
        // The archive stays readable and its documents are whole; only the list against which they
        // could be checked is gone.
        QVERIFY(withoutEntry(backup, u"hozonix-manifest.json"_s));
        registerDocument(writeSourceFile(work->path(), u"later.pdf"_s, "%PDF-1.4 later"), {SampleTab {}});
        ConnectionRegistry::instance().closeAll();
        const QMap<QString, QByteArray> before = storeContent(root->path());

        // The message has to name the option too, so that the user learns how to go on. Until then
        // nothing in the data root changes.
        CliRun run = runCli({u"restore"_s, backup}, u"ja_JP.UTF-8"_s);
        QVERIFY2(run.code == 1 && run.err.contains(u"内容の一覧（hozonix-manifest.json）がありません"_s)
                     && run.err.contains(u"--yes"_s),
                 qPrintable(run.err));
        QCOMPARE(storeContent(root->path()), before);
        run = runCli({u"restore"_s, u"--yes"_s, backup});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // Three documents and not four, so the restore did take place.
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 3);
    }

    // Nobody is left believing a backup protected that is not, nor restores a protected one
    // without its password.
    void aPasswordMustFitTheBackup()
    {
        storeSamples();
        const QString plain = workFile(u"plain.bak"_s);
        const QString protectedBackup = workFile(u"protected.bak"_s);
        const QString passwordFile = writeSourceFile(work->path(), u"pw.txt"_s, "合言葉\n");
        QCOMPARE(runCli({u"backup"_s, plain}).code, 0);
        QCOMPARE(runCli({u"backup"_s, u"--password-file"_s, passwordFile, protectedBackup}).code, 0);
        ConnectionRegistry::instance().closeAll();
        const QMap<QString, QByteArray> before = storeContent(root->path());
        for (const QString &command : {u"restore"_s, u"verify"_s}) {
            // The two commands name the backup differently: "verify" takes it after --backup,
            // "restore" as a plain argument.
            const QStringList named = command == u"verify"_s ? QStringList {command, u"--backup"_s} : QStringList {command};
            // A password given for a plain backup is an error and is not ignored. The opposite
            // case, a protected backup without a password, follows below.
            CliRun run = runCli(named + QStringList {plain, u"--password-file"_s, passwordFile});
            QVERIFY2(run.code == 1 && run.err.contains(u"パスワードで保護されていません"_s), qPrintable(run.err));
            run = runCli(named + QStringList {protectedBackup});
            QVERIFY2(run.code == 1 && run.err.contains(u"パスワードで保護されています"_s), qPrintable(run.err));
        }
        QCOMPARE(storeContent(root->path()), before);
        // Stands after the comparison because this restore succeeds and changes the store. It
        // shows that the fitting pair is accepted.
        QCOMPARE(runCli({u"restore"_s, u"--password-file"_s, passwordFile, protectedBackup}).code, 0);
    }

    // The store's history must go on from its newest backup's, plain or protected (whose note is
    // read without the password): a history rewritten whole and rechained, cut short, of another
    // store, or without the backup's tokens passes its own check but not this one.
    void verifyHoldsTheHistoryToTheNewestBackup_data()
    {
        QTest::addColumn<bool>("protect");
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<QString>("finding");
        for (const bool protect : {false, true}) {
            // Five changes for a plain and a protected backup make ten rows. The prefix keeps
            // their names apart.
            const QByteArray kind = protect ? "protected, " : "plain, ";
            // The changed entry is number 2, but the finding names entry 5, the last one at the
            // time of the backup. The new chain runs through to it, so its value differs from the
            // one the backup noted.
            QTest::newRow(QByteArray(kind + "an amount rewritten").constData())
                << protect << u"UPDATE document_history SET changes = replace(changes, '1200', '120') WHERE id = 2"_s
                << u"記録 5 がバックアップのときと違います。書き換えられています"_s;
            // Removes entry 5 and the one for the document registered after the backup. The
            // remaining four still form an unbroken chain.
            QTest::newRow(QByteArray(kind + "the newest entries removed").constData())
                << protect << u"DELETE FROM document_history WHERE id >= 5;"
                              " UPDATE sqlite_sequence SET seq = 4 WHERE name = 'document_history'"_s
                << u"バックアップの最後の記録 5 がありません"_s;
            // The store's ID stands in its own table and in the history as well, so both are
            // changed to make the history agree with itself.
            QTest::newRow(QByteArray(kind + "another store").constData())
                << protect << u"UPDATE document_history SET changes = replace(changes, (SELECT store_id FROM"
                              " document_history_store), 'another'); DROP TABLE document_history_store;"
                              " CREATE TABLE document_history_store (store_id TEXT NOT NULL, began_at TEXT NOT NULL);"
                              " INSERT INTO document_history_store VALUES ('another', '2027-01-01')"_s
                << u"保存データID が違います"_s;
            // The added entry looks like a restore, which could explain a history that differs
            // from the backup's. It says that the replaced history ended at entry 3, but the
            // backup already reached entry 5.
            QTest::newRow(QByteArray(kind + "a restore made up").constData())
                << protect << u"UPDATE document_history SET changes = replace(changes, '1200', '120') WHERE id = 2;"
                              " INSERT INTO document_history (electric_file_id, recorded_at, kind, changes, chain) VALUES"
                              " (0, '2099-01-01 00:00:00.000', 'restore', '{\"replaced_last\":{\"id\":3}}', '')"_s
                << u"のリストアは、置き換えた履歴が記録 3 で終わっていたと記していますが"_s;
            // The history entries are untouched here, and only the tokens kept beside them are
            // gone.
            QTest::newRow(QByteArray(kind + "the tokens dropped").constData())
                << protect << u"DROP TABLE document_history_timestamps"_s
                << u"タイムスタンプの1件目がありません（バックアップには 1件あります）"_s;
        }
    }

    void verifyHoldsTheHistoryToTheNewestBackup()
    {
        QFETCH(bool, protect);
        QFETCH(QString, tampering);
        QFETCH(QString, finding);
        storeSamples();
        // A time stamp authority on this machine, so the test needs no network. It must live as
        // long as the program may ask it.
        LocalTimeStampAuthority authority;
        QVERIFY(authority.started());
        LocalTimeStampAuthority::configure(authority.url(), authority.caFile());
        // Stamping adds a history entry of its own. After the three sample documents it is number
        // 5, the last one the backup knows.
        QCOMPARE(runCli({u"timestamp"_s}).code, 0);
        const QString passwordFile = workFile(u"password.txt"_s);
        // The helper returns the path it wrote, which must be the one already put into the
        // arguments.
        QVERIFY(writeSourceFile(work->path(), u"password.txt"_s, "合言葉\n") == passwordFile);
        const QStringList password = protect ? QStringList {u"--password-file"_s, passwordFile} : QStringList {};
        const QString backup = workFile(u"b.bak"_s);
        QCOMPARE(runCli(QStringList {u"backup"_s, backup} + password).code, 0);
        // Makes the history longer than the backup's. A history that only grew is still accepted,
        // which the next check shows before anything is rewritten.
        registerDocument(writeSourceFile(work->path(), u"later.pdf"_s, "%PDF-1.4 later"), {SampleTab {}});
        // No password is given here even for the protected backup, since its note can be read
        // without one.
        CliRun run = runCli({u"verify"_s}, u"ja_JP.UTF-8"_s);
        QVERIFY2(run.code == 0 && run.err.contains(u"訂正・削除履歴は、最新のバックアップ（%1、"_s.arg(backup))
                     && run.err.contains(u"から続いています。"_s),
                 qPrintable(run.err));

        ConnectionRegistry::instance().closeAll();
        // Works on the database file directly and therefore needs the connections closed first.
        rewriteHistory(root->file(u"current\\db\\hozonix.db"_s), tampering.toStdString());
        run = runCli({u"verify"_s}, u"ja_JP.UTF-8"_s);
        QVERIFY2(run.code == 1 && run.err.contains(u"訂正・削除履歴が、最新のバックアップ（"_s)
                     && run.err.contains(finding),
                 qPrintable(run.err));
        // The same held against the backup named, with its password or without.
        run = runCli(QStringList {u"verify"_s, u"--against"_s, backup} + password, u"ja_JP.UTF-8"_s);
        QVERIFY2(run.code == 1 && run.err.contains(u"指定したバックアップ"_s) && run.err.contains(finding),
                 qPrintable(run.err));
    }

    // A backup made of a rewritten store, so the last one written, hides no other: the newest
    // scheduled backup is held against the store as well.
    void aBackupOfTheRewrittenStoreHidesNoOther()
    {
        storeSamples();
        // Without a folder this backup goes to the default place for timed backups, where the
        // later check looks for it.
        QCOMPARE(runCli({u"backup"_s, u"--keep"_s, u"3"_s}).code, 0);
        ConnectionRegistry::instance().closeAll();
        rewriteHistory(root->file(u"current\\db\\hozonix.db"_s),
                       "UPDATE document_history SET changes = replace(changes, '1200', '120') WHERE id = 2");
        const QString fake = workFile(u"fake.bak"_s);
        // Made after the rewriting, so this backup agrees with the changed store and is now the
        // newest.
        QCOMPARE(runCli({u"backup"_s, fake}).code, 0);
        const CliRun run = runCli({u"verify"_s}, u"ja_JP.UTF-8"_s);
        // The output names both backups: the store goes on from the new one but differs from the
        // timed one at entry 4, the last of the sample entries. One mismatch is enough for exit
        // code 1.
        QVERIFY2(run.code == 1 && run.err.contains(u"訂正・削除履歴は、最新のバックアップ（%1、"_s.arg(fake))
                     && run.err.contains(u"/hozonix/backups/hozonix-"_s)
                     && run.err.contains(u"記録 4 がバックアップのときと違います"_s),
                 qPrintable(run.err));
    }

    // A restore replaces the history on purpose: the newest backup written before it is not held
    // against the restored one, and it is said. An older backup still is, with --against.
    void aRestoreSinceTheNewestBackupIsSaidNotFound()
    {
        storeSamples();
        const QString older = workFile(u"older.bak"_s);
        const QString newer = workFile(u"newer.bak"_s);
        QCOMPARE(runCli({u"backup"_s, older}).code, 0);
        registerDocument(writeSourceFile(work->path(), u"later.pdf"_s, "%PDF-1.4 later"), {SampleTab {}});
        QCOMPARE(runCli({u"backup"_s, newer}).code, 0);
        ConnectionRegistry::instance().closeAll();
        // The restore's history entry is recorded to the millisecond, after the newer backup.
        QTest::qWait(1100);
        QCOMPARE(runCli({u"restore"_s, older}).code, 0);
        // The restore wrote no backup: the newest is still the one made before it.
        CliRun run = runCli({u"verify"_s}, u"ja_JP.UTF-8"_s);
        // Success, with a remark about the restore. Without that rule each restore of an older
        // backup would be reported as a rewritten history.
        QVERIFY2(run.code == 0 && run.err.contains(u"の後のリストア（記録 "_s), qPrintable(run.err));
        // The restored history began as the older backup's and has only gained entries since, so
        // it goes on from there.
        run = runCli({u"verify"_s, u"--against"_s, older}, u"ja_JP.UTF-8"_s);
        QVERIFY2(run.code == 0 && run.err.contains(u"指定したバックアップ（"_s) && run.err.contains(u"から続いています。"_s),
                 qPrintable(run.err));
        // A backup that is named but not there is an error; the command must not pass without
        // having compared anything.
        QCOMPARE(runCli({u"verify"_s, u"--against"_s, workFile(u"none.bak"_s)}).code, 1);
    }

    // The note is believed without the password only because a full check holds it to the
    // backup's contents: edited to fit a rewritten store, it is found.
    void anEditedNoteIsFoundByTheBackupsCheck()
    {
        storeSamples();
        const QString backup = workFile(u"b.bak"_s);
        QCOMPARE(runCli({u"backup"_s, backup}).code, 0);
        // The manifest records where the history ended as well. The note in the archive's comment
        // repeats it, and the check compares the two.
        QVERIFY(entryContent(backup, u"hozonix-manifest.json"_s).contains("\"history\""));
        int error = 0;
        zip_t *archive = zip_open(QFile::encodeName(backup).constData(), ZIP_RDONLY, &error);
        QVERIFY(archive);
        int length = 0;
        // The comment is copied into the byte array, because libzip owns the returned text and
        // frees it with the archive.
        QByteArray note(zip_get_archive_comment(archive, &length, ZIP_FL_ENC_RAW));
        zip_discard(archive);
        QVERIFY2(note.startsWith("{\"hozonix_history\":"), note.constData());
        // The sample store's history ends at entry 4. If the format of the note changed, nothing
        // would be replaced here and the check below would fail.
        note.replace("\"entry_id\":4", "\"entry_id\":3");
        QVERIFY(withComment(backup, note));
        const CliRun run = runCli({u"verify"_s, u"--backup"_s, backup}, u"ja_JP.UTF-8"_s);
        QVERIFY2(run.code == 1 && run.err.contains(u"バックアップの注記（ZIP のコメント）にある訂正・削除履歴の最後の記録が、"
                                                    "バックアップの中身と違います。"_s),
                 qPrintable(run.err));
    }

    // "timestamp" stamps the history from the authority of the settings; the timer's
    // --if-configured passes quietly without one.
    void timestampTakesItsAuthorityFromTheSettings()
    {
        storeSamples();
        // Without an authority the plain command is an error, while the option for the timer turns
        // the same case into success.
        CliRun run = runCli({u"timestamp"_s}, u"ja_JP.UTF-8"_s);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(u"タイムスタンプ局が設定されていません"_s), qPrintable(run.err));
        QCOMPARE(runCli({u"timestamp"_s, u"--if-configured"_s}).code, 0);

        LocalTimeStampAuthority authority;
        QVERIFY(authority.started());
        // Saves the address and the certificate in the settings, from which the program reads them
        // as a separate process.
        LocalTimeStampAuthority::configure(authority.url(), authority.caFile());
        run = runCli({u"timestamp"_s, u"--if-configured"_s}, u"ja_JP.UTF-8"_s);
        // The stamp covers the history up to entry 4, the last one of the three sample documents.
        QVERIFY2(run.code == 0 && run.err.contains(u"最終タイムスタンプ："_s) && run.err.contains(u"（記録 4）"_s),
                 qPrintable(run.out + run.err));
        QCOMPARE(runCli({u"verify"_s}).code, 0);
    }

    // The same records and bytes as the search screen's CSV for the same conditions.
    void exportWritesTheSearchScreensCsv()
    {
        storeSamples();
        const QString path = workFile(u"yamada.csv"_s);
        // Three records belong to this supplier. The one of 300 is below the smallest amount and
        // the one of 5000 is in the trash, so only the one of 1200 is written.
        const CliRun run = runCli({u"export"_s, u"--csv"_s, path, u"--supplier"_s, u"山田"_s, u"--min-amount"_s, u"500"_s,
                                   u"--from"_s, u"2024-01-01"_s});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY2(run.err.contains(u"1 record(s) written"_s), qPrintable(run.err));

        const QString screen = workFile(u"screen.csv"_s);
        // The same conditions in the form that the service takes. Members not named here keep
        // their defaults.
        const NewSearchParameter conditions {.tradingDateFrom = ArchivesTradingDate(QDateTime(QDate(2024, 1, 1), QTime(0, 0))),
                                             .moneyFrom = ArchivesMoney(500),
                                             .suppliersName = ArchivesSuppliersName(u"山田"_s)};
        QCOMPARE(SearchExportService().exportCsv(conditions, searchExportColumns(), documentTypesListProvider(), screen, {}), 1);
        // Compares bytes, so the byte order mark, the quoting and the line ends have to agree too.
        QCOMPARE(fileContent(path), fileContent(screen));

        // Writes over the first export. The remark checked next belongs to the third document,
        // which is listed only when the trash is asked for.
        QVERIFY(runCli({u"export"_s, u"--csv"_s, path, u"--trash"_s}).code == 0);
        QVERIFY(QString::fromUtf8(fileContent(path)).contains(u"備考あり"_s));
    }

    // The hand-over set of a period and supplier: only their records, checkable by sha256sum, with
    // the digest of its SHA256SUMS said to pass on.
    void handoverWritesTheSetOfAPeriodAndSupplier()
    {
        storeSamples();
        const QString set = workFile(u"調査用"_s);
        // Two records fall into the period, one each from documents 1 and 2. Document 2 also holds
        // a record of another supplier, which must stay out of the list although its file goes
        // along.
        const CliRun run = runCli({u"handover"_s, u"--from"_s, u"2024-01-01"_s, u"--to"_s, u"2024-02-28"_s, u"--supplier"_s,
                                   u"山田"_s, set});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY2(run.err.contains(u"2 record(s) (2 document(s), 2 file(s), 0 time stamp(s))"_s), qPrintable(run.err));
        // SHA256SUMS covers the other files but not itself, so its own digest is printed to be
        // passed on separately.
        const QString sums = QString::fromLatin1(QCryptographicHash::hash(fileContent(set % u"/SHA256SUMS"_s),
                                                                          QCryptographicHash::Sha256).toHex());
        QVERIFY2(run.err.contains(sums), qPrintable(run.err));
        QProcess check;
        // The names in the list are relative to the set, so the check has to run inside that
        // folder.
        check.setWorkingDirectory(set);
        check.start(u"sha256sum"_s, {u"-c"_s, u"SHA256SUMS"_s});
        QVERIFY(check.waitForFinished(30000));
        QCOMPARE(check.exitCode(), 0);
        const QString records = QString::fromUtf8(fileContent(set % u"/記録.csv"_s));
        QVERIFY2(records.contains(u"2024-01-15"_s) && records.contains(u"2024-02-02"_s) && !records.contains(u"鈴木"_s),
                 qPrintable(records));
        QVERIFY(fileContent(set % u"/確認方法.txt"_s).contains("sha256sum -c SHA256SUMS"));
        // The same place again is refused: a set is never written over another.
        QCOMPARE(runCli({u"handover"_s, set}).code, 1);
    }

    // The requirements as the information screen reports them: not all met without a checked
    // backup, and the backup counted as checked once verify --backup found it sound.
    void verifyRequirementsTellsHowTheStoreStands()
    {
        storeSamples();
        CliRun run = runCli({u"verify"_s, u"--requirements"_s}, u"ja_JP.UTF-8"_s);
        QCOMPARE(run.code, 1);
        // The report goes to standard output, one line for each requirement with its state. Only
        // the backup is still open at this point, and that alone leads to exit code 1.
        QVERIFY2(run.out.contains(u"■ 検索：満たしています"_s) && run.out.contains(u"■ バックアップ：確認が必要です"_s),
                 qPrintable(run.out));
        const QString backup = workFile(u"b.bak"_s);
        QCOMPARE(runCli({u"backup"_s, backup}).code, 0);
        // This run leaves a record that the whole backup was checked, which the next report shows.
        QCOMPARE(runCli({u"verify"_s, u"--backup"_s, backup}).code, 0);
        run = runCli({u"verify"_s, u"--requirements"_s}, u"ja_JP.UTF-8"_s);
        QVERIFY2(run.out.contains(u"に全体を検証済み"_s), qPrintable(run.out));
        // The two questions cannot be asked together, so this is wrong usage.
        QCOMPARE(runCli({u"verify"_s, u"--requirements"_s, u"--backup"_s, backup}).code, 2);
    }

    // Documents registered from the command line are stored as the screen stores them: texts in
    // full width, the display name, a history entry each. A document that looks stored already is
    // refused unless --allow-duplicate, and a file that cannot be registered is named with why;
    // the others go in all the same.
    void importRegistersAsTheScreenDoes()
    {
        storeSamples();
        const qint64 historyBefore = queryInteger(u"SELECT count(*) FROM document_history"_s);
        const QString invoice = writeSourceFile(work->path(), u"new.pdf"_s, "%PDF-1.4 new invoice");
        // Half-width letters and kana and a date with slashes are given on purpose, so that the
        // stored form can be seen to differ from what was typed.
        const QStringList record {u"--supplier"_s, u"ﾃｽﾄ商店"_s, u"--date"_s, u"2024/05/01"_s, u"--amount"_s, u"4800"_s,
                                  u"--item"_s, u"abc"_s, u"--type"_s, u"請求書"_s};
        CliRun run = runCli(QStringList {u"import"_s, invoice} + record);
        QCOMPARE(run.code, 0);
        QVERIFY2(run.err.contains(u"Registered"_s), qPrintable(run.err));
        QCOMPARE(queryText(u"SELECT suppliers_name || '/' || item_name FROM archives ORDER BY id DESC LIMIT 1"_s),
                 u"テスト商店/ａｂｃ"_s);
        // The display name is made of the date, the supplier and the amount, and keeps the ending
        // of the source file.
        QCOMPARE(queryText(u"SELECT archive_filename FROM electric_files ORDER BY id DESC LIMIT 1"_s),
                 u"20240501-テスト商店-4800.pdf"_s);
        QCOMPARE(queryInteger(u"SELECT count(*) FROM document_history"_s), historyBefore + 1);
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 4);

        const QString empty = writeSourceFile(work->path(), u"empty.pdf"_s, {});
        const QString text = writeSourceFile(work->path(), u"notes.txt"_s, "text");
        // All three are refused, each for its own reason: the first is stored already, the second
        // is empty and the third is of a type that is not taken. The number of documents therefore
        // stays at 4.
        run = runCli(QStringList {u"import"_s, invoice, empty, text} + record, u"ja_JP.UTF-8"_s);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(u"同じ文書がすでに登録されている可能性があります"_s), qPrintable(run.err));
        QVERIFY2(run.err.contains(u"ファイルの中身が空のため登録できません。"_s), qPrintable(run.err));
        QVERIFY2(run.err.contains(u"対象外のファイルです。"_s), qPrintable(run.err));
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 4);

        const QString other = writeSourceFile(work->path(), u"other.png"_s, "PNG other");
        // The repeated invoice and the new picture both go in, which brings the number from 4 to
        // 6.
        run = runCli(QStringList {u"import"_s, invoice, other, u"--allow-duplicate"_s} + record);
        QCOMPARE(run.code, 0);
        QCOMPARE(queryInteger(u"SELECT count(*) FROM electric_files"_s), 6);
    }

    // With --suggested the values left out are read from each document by the reader; a document
    // that cannot be read is refused with why, and one whose values were given needs no reading.
    void importReadsWhatWasLeftOut()
    {
        storeSamples();
        invoice_set::InvoiceSample sample;
        // Takes the first sample of the plain layout that the reader is expected to manage.
        for (const invoice_set::InvoiceSample &candidate : invoice_set::samples(8)) {
            // A supplier already stored would be suggested by the name remembered for it.
            if (candidate.layout == u"invoice"_s && !candidate.allowedToFail
                && !candidate.issuer.contains(u"山田商事"_s) && !candidate.issuer.contains(u"鈴木物産"_s)) {
                sample = candidate;
                break;
            }
        }
        // The sample object starts out empty, so this check fails if the loop found nothing that
        // fits.
        QVERIFY(!sample.name.isEmpty());
        const QString invoice = workFile(sample.name % u".pdf"_s);
        invoice_set::writeTextPdf(sample, invoice);
        // Begins like a PDF but breaks off, so it passes as a document by its ending and fails
        // only when it is read.
        const QString broken = writeSourceFile(work->path(), u"broken.pdf"_s, "%PDF-1.4\n1 0 obj<</Type/Catalog");

        // Only the item name is given; supplier, date and amount have to come from the page. The
        // item name also serves to find the record in the query below.
        const CliRun run = runCli({u"import"_s, invoice, broken, u"--suggested"_s, u"--item"_s, u"読み取り"_s},
                                  u"ja_JP.UTF-8"_s);
        // One refused file is enough for exit code 1, although the invoice was registered.
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(u"broken.pdf: 読み取りできません"_s), qPrintable(run.err));
        QCOMPARE(queryText(u"SELECT suppliers_name || '/' || date(trading_date) || '/' || money FROM archives"
                           " WHERE item_name = '読み取り'"_s),
                 UtilityStringConvert::getFullWidthAlphanumericCharacters(
                     UtilityStringConvert::getFullWidthKana(sample.issuer))
                     % u'/' % sample.issued.toString(u"yyyy-MM-dd"_s) % u'/' % QString::number(sample.total));
    }

    // Each page is read while the document before it is registered: every document still gets the
    // values of its own page, in the order given, across a file refused before it is read and a
    // mail whose attachment is read at its turn.
    void importReadsEachPageAheadForItsOwnDocument()
    {
        QList<invoice_set::InvoiceSample> samples;
        for (const invoice_set::InvoiceSample &candidate : invoice_set::samples(16)) {
            // Four samples with four different issuers. If two documents got each other's values,
            // the list at the end would show it.
            if ((candidate.layout == u"invoice"_s || candidate.layout == u"reiwa"_s) && !candidate.allowedToFail
                && samples.size() < 4
                && std::none_of(samples.cbegin(), samples.cend(),
                                [&](const auto &taken) { return taken.issuer == candidate.issuer; }))
                samples.append(candidate);
        }
        QCOMPARE(samples.size(), 4);
        QStringList pdfs;
        for (const invoice_set::InvoiceSample &sample : std::as_const(samples)) {
            pdfs.append(workFile(sample.name % u".pdf"_s));
            invoice_set::writeTextPdf(sample, pdfs.constLast());
        }
        const QString notADocument = writeSourceFile(work->path(), u"memo.txt"_s, "not a document");
        // The third sample travels as an attachment, so it can be read only after the mail has
        // been taken apart.
        const QString mailed = writeSourceFile(work->path(), u"mailed.eml"_s,
            mail::invoiceMail("billing@example.jp", u"ご請求"_s, { { u"請求書.pdf"_s, fileContent(pdfs[2]) } }));

        // The refused text file and the mail stand between the PDFs, so the reading ahead has to
        // skip the one and wait for the other without losing its place.
        const CliRun run = runCli({ u"import"_s, pdfs[0], pdfs[1], notADocument, mailed, pdfs[3], u"--suggested"_s,
                                    u"--item"_s, u"先読み"_s },
                                  u"ja_JP.UTF-8"_s);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(u"memo.txt"_s), qPrintable(run.err));
        QStringList expected;
        for (const invoice_set::InvoiceSample &sample : std::as_const(samples))
            expected.append(UtilityStringConvert::getFullWidthAlphanumericCharacters(
                                UtilityStringConvert::getFullWidthKana(sample.issuer))
                            % u'/' % sample.issued.toString(u"yyyy-MM-dd"_s) % u'/' % QString::number(sample.total));
        // Ordering by ID gives the order of registration, which must be the order of the
        // arguments.
        QCOMPARE(queryText(u"SELECT group_concat(value, ',') FROM (SELECT suppliers_name || '/' || date(trading_date)"
                           " || '/' || money AS value FROM archives WHERE item_name = '先読み' ORDER BY id)"_s),
                 expected.join(u','));
    }

    // A saved mail given to the import: each attachment a document of its own with the mail it
    // came in (with the values given, so the second looks like the first: --allow-duplicate), a
    // mail without attachments the document itself, an unreadable mail refused with why; nothing
    // of what was taken out of them is left behind.
    void importTakesSavedMails()
    {
        const QString invoice = writePdf(workFile(u"a.pdf"_s), 1);
        const QString statement = writePdf(workFile(u"b.pdf"_s), 2);
        const QString withAttachments = writeSourceFile(work->path(), u"invoice.eml"_s,
            mail::invoiceMail("billing@example.jp", u"ご請求"_s, { { u"請求書.pdf"_s, fileContent(invoice) }, { u"明細.pdf"_s, fileContent(statement) } }));
        // A mail without attachments, whose text is itself the receipt.
        const QString bodyOnly = writeSourceFile(work->path(), u"receipt.eml"_s,
            mail::message("From: shop@example.jp\r\nSubject: receipt\r\n", mail::textPart("Total 1,100 yen", "text/plain")));
        // The length is passed because the first byte is zero, where a constructor without a
        // length would stop and give an empty file.
        const QString broken = writeSourceFile(work->path(), u"broken.eml"_s, QByteArray("\x00\x01 not a mail", 14));
        const CliRun run = runCli({ u"import"_s, withAttachments, bodyOnly, broken, u"--supplier"_s, u"請求商事"_s, u"--date"_s,
                                    u"2026-12-01"_s, u"--amount"_s, u"2200"_s, u"--allow-duplicate"_s },
                                  u"ja_JP.UTF-8"_s);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(u"invoice.eml の 請求書.pdf"_s) && run.err.contains(u"invoice.eml の 明細.pdf"_s), qPrintable(run.err));
        QVERIFY2(run.err.contains(u"broken.eml: メールとして読めません"_s), qPrintable(run.err));
        // One line for each stored file: its type number, the attachment's name and the sender.
        // The two attachments have type 1. The mail kept as a document has type 4 and no
        // attachment name, hence the two colons in a row.
        QCOMPARE(queryText(u"SELECT group_concat(p.filetype_id || ':' || m.attachment_name || ':' || m.from_address, ',')"
                           " FROM physical_files p JOIN mail_origins m ON m.electric_file_id = p.electric_file_id ORDER BY p.id"_s),
                 u"1:請求書.pdf:billing@example.jp,1:明細.pdf:billing@example.jp,4::shop@example.jp"_s);
        // The attachments are unpacked into this folder for the import. Afterwards it must be gone
        // or empty, even though one of the mails failed.
        QVERIFY(!QDir(root->path() % u"/mail-parts"_s).exists() || QDir(root->path() % u"/mail-parts"_s).isEmpty());
    }

    // "mail fetch" for the timer: the settings' mailbox, options in their place, the password from a
    // file; each failure with its reason and its exit status.
    void mailFetchSavesTheNewMails()
    {
        // No mailbox is set up yet, and with this option the timer's call ends quietly with
        // success.
        QCOMPARE(runCli({u"mail"_s, u"fetch"_s, u"--if-configured"_s}).code, 0);
        LocalImapServer server;
        QVERIFY2(server.failure().isEmpty(), qPrintable(server.failure()));
        server.deliver("From: seikyu@example.jp\r\nSubject: one\r\n\r\nbody\r\n");
        MailSettings mail;
        mail.server = u"127.0.0.1"_s;
        mail.port = server.tlsPort();
        mail.caFile = server.caFile();
        mail.user = LocalImapServer::user();
        // Written to the settings, because the program runs as its own process and cannot see this
        // object.
        mail.save();
        const QString password = writeSourceFile(work->path(), u"password"_s, LocalImapServer::password() + "\n");
        const QString wrong = writeSourceFile(work->path(), u"wrong"_s, "nope\n");

        const CliRun fetched = runCli({u"mail"_s, u"fetch"_s, u"--password-file"_s, password});
        QCOMPARE(fetched.code, 0);
        QVERIFY2(fetched.err.contains(u"1 new mails saved in"_s), qPrintable(fetched.err));
        // Standard output carries only the path of the saved mail and the messages go to the error
        // stream, so a script can use the output directly.
        const QString saved = fetched.out.trimmed();
        QVERIFY2(saved.startsWith(root->path() % u"/mail-inbox/"_s) && saved.endsWith(u".eml"_s), qPrintable(saved));
        // The mail is kept byte for byte, with its header and line ends as they were delivered.
        QCOMPARE(fileContent(saved), QByteArray("From: seikyu@example.jp\r\nSubject: one\r\n\r\nbody\r\n"));
        // The second call finds nothing new and prints nothing: the program remembers how far it
        // has read the mailbox.
        QCOMPARE(runCli({u"mail"_s, u"fetch"_s, u"--password-file"_s, password}).out, QString());

        // The options in place of the settings: STARTTLS on its own port.
        server.deliver("From: seikyu@example.jp\r\nSubject: two\r\n\r\nbody\r\n");
        const CliRun overridden = runCli({u"mail"_s, u"fetch"_s, u"--tls"_s, u"starttls"_s, u"--port"_s,
                                          QString::number(server.startTlsPort()), u"--password-file"_s, password});
        QCOMPARE(overridden.code, 0);
        // Two lines once the end is trimmed, so a single line break between them.
        QCOMPARE(overridden.out.trimmed().count(u'\n'), 1); // both mails: another account's progress

        // The server is reached but refuses the password. That is a failure with exit code 1, not
        // wrong usage.
        const CliRun refused = runCli({u"mail"_s, u"fetch"_s, u"--password-file"_s, wrong}, u"ja_JP.UTF-8"_s);
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains(u"ログインできません"_s), qPrintable(refused.err));
        // The certificate given did not issue the server's, so the connection is refused, and the
        // message points to the option that has to be corrected.
        const CliRun untrusted = runCli({u"mail"_s, u"fetch"_s, u"--ca-file"_s, server.otherCaFile(), u"--password-file"_s, password});
        QCOMPARE(untrusted.code, 1);
        QVERIFY2(untrusted.err.contains(u"--ca-file"_s), qPrintable(untrusted.err));
        // An unknown kind of encryption, a server name with a space and a missing subcommand are
        // errors in the arguments themselves, so each ends with 2.
        QCOMPARE(runCli({u"mail"_s, u"fetch"_s, u"--tls"_s, u"plain"_s}).code, 2);
        QCOMPARE(runCli({u"mail"_s, u"fetch"_s, u"--server"_s, u"a b"_s, u"--password-file"_s, password}).code, 2);
        QCOMPARE(runCli({u"mail"_s}).code, 2);
    }

    // An e-invoice, on its own or attached to a mail, is registered from its own data with
    // --suggested; an XML that is no e-invoice is refused with why.
    void importTakesEInvoicesAsTheyStand()
    {
        test::e_invoice::Invoice invoice = test::e_invoice::oneLine();
        const QString xml = writeSourceFile(work->path(), u"invoice.xml"_s, test::e_invoice::xml(invoice));
        // The second invoice gets its own number and date, so that it is not taken for a copy of
        // the first and the two can be told apart in the query.
        invoice.number = u"INV-2027-0002"_s;
        invoice.issueDate = u"2027-01-05"_s;
        const QString mailed = writeSourceFile(work->path(), u"mailed.eml"_s,
                                               mail::invoiceMail("billing@example.jp", u"電子インボイス"_s,
                                                                 { { u"invoice.xml"_s, test::e_invoice::xml(invoice) } }));
        // Well-formed XML that is no invoice: the refusal has to come from looking at the contents
        // and not from the ending of the file name.
        const QString other = writeSourceFile(work->path(), u"other.xml"_s, "<?xml version=\"1.0\"?><catalog><book/></catalog>");
        const CliRun run = runCli({u"import"_s, xml, mailed, other, u"--suggested"_s}, u"ja_JP.UTF-8"_s);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(u"other.xml"_s) && run.err.contains(u"UBL の請求書"_s), qPrintable(run.err));
        // The records are ordered by trading date before they are joined, so that the text
        // compared below always has the same order.
        const QString registered = u"SELECT group_concat(p.filetype_id || '/' || a.suppliers_name || '/' || date(a.trading_date) || '/'"
                                   " || a.money || '/' || a.remarks, ' ') FROM (SELECT * FROM archives ORDER BY trading_date) a"
                                   " JOIN physical_files p ON p.electric_file_id = a.electric_file_id"_s;
        QCOMPARE(queryText(registered),
                 UtilityStringConvert::getFullWidthKana(u"5/株式会社山田商事/2027-01-04/1210/Ｔ７００００１２０５０００２ "
                                                        "5/株式会社山田商事/2027-01-05/1210/Ｔ７００００１２０５０００２"_s));
        // Only one row: the invoice given as a file has no mail it came from.
        QCOMPARE(queryText(u"SELECT from_address FROM mail_origins"_s), u"billing@example.jp"_s);
    }

    // The import writes the store, so it waits for the window to close and changes nothing.
    void importRefusesWhileTheWindowRuns()
    {
        storeSamples();
        // Taken before the lock, and compared after the refused import to show that not even a
        // temporary file was left in the data root.
        const QMap<QString, QByteArray> before = storeContent(root->path());
        SingleInstanceGuard program(SingleInstanceGuard::programName);
        QVERIFY(program.acquire());
        // The arguments are complete and the file is new, so the open window is the only reason
        // left to refuse.
        const CliRun run = runCli({u"import"_s, writeSourceFile(work->path(), u"new.pdf"_s, "%PDF-1.4 new"),
                                   u"--supplier"_s, u"山田"_s, u"--date"_s, u"2024-05-01"_s, u"--amount"_s, u"1"_s});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(u"Hozonix is running"_s), qPrintable(run.err));
        QCOMPARE(storeContent(root->path()), before);
    }

    // With the window open the commands still run (they only read), and say so.
    void commandsRunBesideTheOpenProgram()
    {
        storeSamples();
        // The test holds the window's lock until the end, so both commands run beside it.
        SingleInstanceGuard program(SingleInstanceGuard::programName);
        QVERIFY(program.acquire());
        const CliRun run = runCli({u"verify"_s});
        QCOMPARE(run.code, 0);
        // A remark and not an error: the exit code stays 0.
        QVERIFY2(run.err.contains(u"Hozonix is running"_s), qPrintable(run.err));
        QCOMPARE(runCli({u"backup"_s, workFile(u"b.bak"_s)}).code, 0);
    }
};

QTEST_MAIN(TestCli)
#include "tst_cli.moc"
