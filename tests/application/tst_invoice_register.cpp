/*
 * Exercises registration numbers and the invoice register end to end, from spotting a number in
 * text to importing agency files, looking numbers up and searching documents. The first tests work
 * on values alone. The later ones each set up a TestDataRoot and a download folder, import CSV or
 * ZIP files, then inspect the held database through InvoiceRegisterDatabase. Imports run either in
 * this process through `import` or InvoiceRegisterImport::run, or in a child hozonix-cli through
 * `runCli` when a crash, a file size limit or a second process matters. Tests about failure take a
 * digest of the database first and compare it afterwards, so even a changed byte shows.
 */
#include "application/services/file_data/file_data_service.h"
#include "application/services/registry/invoice_register_import.h"
#include "domain/models/registration_check.h"
#include "domain/providers/document_types_list.h"
#include "domain/values/registration/registration_number.h"
#include "infrastructure/registry/invoice_register_database.h"
#include "support/agency_register.h"
#include "support/corporate_number.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"

#include <zip.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

#include <optional>
#include <thread>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// A ZIP as the agency's site hands it out, with the given entries.
QString writeZip(const QString &path, const QList<std::pair<QString, QByteArray>> &entries)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto &[name, content] : entries) {
        // The final 0 leaves the buffer with the caller and libzip makes no copy. The bytes are
        // read during zip_close, so `entries` has to outlive that call; a temporary made inside
        // the loop would not do.
        zip_source_t *source = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    }
    // zip_close is where the archive is really written, so a bad path or a failed write shows up
    // here. qFatal ends the whole run, since tests on a missing archive would mean nothing.
    if (zip_close(archive) != 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Hashes the file in one pass. A file that cannot be opened gives an empty array, so a held copy
// that vanished does not match the digest taken while it existed.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// Runs an import in this process with no progress callback and a cancel flag that stays false.
// Refusals arrive as exceptions, which callers catch or expect; an empty key means that none is
// configured.
InvoiceRegisterImport::Outcome import(const QStringList &files, const QString &key = {})
{
    const std::atomic_bool notCancelled = false;
    return InvoiceRegisterImport::run(files, key, {}, notCancelled);
}

// The helper takes the twelve base digits and puts T and the check digit in front, which gives
// T9010401012345. The stub and the lookups below spell out the same number as 9010401012345.
const QString yamada = corporateRegistrationNumber(u"010401012345"_s);
// Deliberately fails the corporate check digit: the weighted sum of 234567890123 is 72, which
// calls for a leading 9 where this number has 1. The test without a held copy depends on that.
const QString soleTrader = u"T1234567890123"_s;

struct CliRun
{
    // Stays -1 when the child did not finish in time, which keeps a timeout apart from the exit
    // codes the tests expect and from the -9 used for a crash.
    int code = -1;
    QString err;
};

// hozonix-cli in a process of its own on the same data root, optionally cut off at a named step
// or with a file size limit standing for a full disk.
CliRun runCli(const QStringList &arguments, const QByteArray &crashAt = {}, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The assertions search the child's error output for Japanese text decoded as UTF-8, so the
    // language is set here and not left to the machine running the tests.
    environment.insert(u"LANG"_s, u"ja_JP.UTF-8"_s);
    if (!crashAt.isEmpty())
        environment.insert(u"HOZONIX_CRASH_AT"_s, QString::fromLatin1(crashAt));
    process.setProcessEnvironment(environment);
    // The modifier runs in the child before the program is executed, so this process keeps its own
    // limits. An ignored signal stays ignored across exec. Without that, crossing the limit would
    // kill the child by SIGXFSZ; with it, the write fails with an error the program has to handle,
    // as on a full disk.
    process.setChildProcessModifier([fileSizeLimit] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { fileSizeLimit, fileSizeLimit };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(HOZONIX_CLI_PATH), arguments);
    if (!process.waitForFinished(120000))
        return {};
    // A child ended by a signal has no meaningful exit code, so it is reported as -9. The crash
    // tests rely on this to tell a killed import from one that refused and returned 1.
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -9,
             QString::fromUtf8(process.readAllStandardError()) };
}

} // namespace

// Qt Test runs the private slots in order of declaration and pairs each `_data` slot with the test
// of the same name, running that test once per row. Each test that imports makes its own
// TestDataRoot, so tests do not build on one another's held copy.
class TestInvoiceRegister : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useProgramIdentity(); }

    void numbersInText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        // The two flags are compared only when a number is found, so in rows with an empty `found`
        // their values have no effect.
        QTest::addColumn<bool>("wellFormed");
        QTest::addColumn<bool>("corporate");
        // The check digit leads the number. Weighting 010401012345 by 1, 2, 1, 2 and so on from
        // the right sums to 27, and 9 - 27 % 9 = 9, which matches. With 346 or 354 at the end the
        // sum is 28, which calls for 8, so the two altered rows below fail.
        QTest::newRow("a corporation's number") << u"登録番号 T9010401012345"_s << u"T9010401012345"_s << true << true;
        QTest::newRow("the tax agency's own number") << u"T7000012050002"_s << u"T7000012050002"_s << true << true;
        // This row and the hyphenated one expect the plain form back: full width characters become
        // ASCII and the hyphens are dropped, so one registration has one spelling.
        QTest::newRow("full width, as typed in Japanese")
            << u"登録番号：Ｔ９０１０４０１０１２３４５"_s << u"T9010401012345"_s << true << true;
        QTest::newRow("grouped with hyphens") << u"T9-0104-0101-2345 分"_s << u"T9010401012345"_s << true << true;
        QTest::newRow("one digit wrong") << u"T9010401012346"_s << u"T9010401012346"_s << true << false;
        QTest::newRow("two digits swapped") << u"T9010401012354"_s << u"T9010401012354"_s << true << false;
        // A wrong count of digits is still found, with its text intact, and only marked as not
        // well formed. That lets a mistyped number be reported instead of being treated as no
        // number at all.
        QTest::newRow("a digit missing") << u"T901040101234"_s << u"T901040101234"_s << false << false;
        QTest::newRow("a digit too many") << u"T90104010123456"_s << u"T90104010123456"_s << false << false;
        QTest::newRow("no number") << u"T社との打合せ 2024年分"_s << QString() << false << false;
        QTest::newRow("a telephone number") << u"TEL 03-1234-5678"_s << QString() << false << false;
        // The T must not follow other letters; otherwise a product code containing a T and
        // thirteen digits would be taken for a registration.
        QTest::newRow("part of a longer code") << u"ABT9010401012345"_s << QString() << false << false;
    }

    void numbersInText()
    {
        QFETCH(QString, text);
        QFETCH(QString, found);
        QFETCH(bool, wellFormed);
        QFETCH(bool, corporate);
        const std::optional<RegistrationNumber> number = RegistrationNumber::findIn(text);
        QCOMPARE(number ? number->text() : QString(), found);
        if (number) {
            QCOMPARE(number->isWellFormed(), wellFormed);
            QCOMPARE(number->fitsCorporateCheckDigit(), corporate);
        }
    }

    // What the screens say, with the register's dates around the trading date.
    void verdictsOnTheTradingDate_data()
    {
        QTest::addColumn<QString>("remarks");
        QTest::addColumn<QDate>("tradingDate");
        QTest::addColumn<bool>("copyHeld");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("needsLook");
        const QString lapsed = u"T7010001008844"_s;
        const QString cancelled = u"T2700150000017"_s;
        QTest::newRow("valid") << yamada << QDate(2024, 5, 1) << true << u"公表データ：株式会社山田商事"_s << false;
        QTest::newRow("before its registration") << yamada << QDate(2023, 9, 30) << true
                                                 << u"この登録番号は取引日に有効ではありません（2023-10-01 登録）"_s << true;
        // The lapse date itself no longer counts as valid. With a lapse on 2025-03-31, trading on
        // 03-30 passes and trading on 03-31 is reported, so the comparison must exclude the end
        // date.
        QTest::newRow("the day before it lapsed") << lapsed << QDate(2025, 3, 30) << true << u"公表データ：山田 太郎（やまだ屋）"_s
                                                  << false;
        QTest::newRow("the day it lapsed") << lapsed << QDate(2025, 3, 31) << true
                                           << u"この登録番号は取引日に有効ではありません（2025-03-31 失効）"_s << true;
        QTest::newRow("after it was cancelled") << cancelled << QDate(2025, 1, 1) << true
                                                << u"この登録番号は取引日に有効ではありません（2024-06-01 取消）"_s << true;
        // Well formed, but not among the numbers the stub knows. With a copy held, this is
        // reported as not found, and the message says nothing of the check digit.
        QTest::newRow("unknown") << u"T1010401012345"_s << QDate(2024, 5, 1) << true << u"公表データに見つかりません"_s << true;
        QTest::newRow("wrong in form") << u"T901040101234"_s << QDate(2024, 5, 1) << true
                                       << u"登録番号の形が正しくありません"_s << true;
        QTest::newRow("no copy held, a corporation's form")
            << yamada << QDate(2024, 5, 1) << false << u"公表データを取り込むと、登録を確かめられます"_s << false;
        // Without a copy the check digit is all there is to go on. A sole proprietor's number need
        // not satisfy it, so the message asks for a look but also says that the published data can
        // settle the matter.
        QTest::newRow("no copy held, not a corporation's check digit")
            << soleTrader << QDate(2024, 5, 1) << false
            << u"法人の登録番号としては検査用数字が合いません（個人事業者の番号は公表データで確かめられます）"_s << true;
        QTest::newRow("no number") << u"3月分"_s << QDate(2024, 5, 1) << true << QString() << false;
    }

    void verdictsOnTheTradingDate()
    {
        QFETCH(QString, remarks);
        QFETCH(QDate, tradingDate);
        QFETCH(bool, copyHeld);
        QFETCH(QString, message);
        QFETCH(bool, needsLook);
        // Stands in for the register with three known numbers, so the verdicts need no database.
        // The sole proprietor branch replaces the whole issuer with a positional list, so it
        // repeats the registration date and depends on the order of the fields in
        // RegisteredIssuer. The other two branches keep the defaults set first.
        const auto find = [](qint64 number) -> std::optional<RegisteredIssuer> {
            RegisteredIssuer issuer;
            issuer.number = number;
            issuer.registered = QDate(2023, 10, 1);
            if (number == 9010401012345)
                issuer.name = u"株式会社山田商事"_s;
            else if (number == 7010001008844)
                issuer = { number, RegisteredIssuer::Kind::soleProprietor, u"山田 太郎"_s, {}, u"やまだ屋"_s,
                           QDate(2023, 10, 1), {}, QDate(2025, 3, 31), QDate(2025, 3, 31) };
            else if (number == 2700150000017)
                issuer.cancelled = QDate(2024, 6, 1);
            else
                return std::nullopt;
            return issuer;
        };
        // A default-constructed Find is how the caller says that no copy is held, which differs
        // from a Find that returns nothing for an unknown number.
        const RegistrationCheck check
            = RegistrationCheck::of(remarks, tradingDate, copyHeld ? RegistrationCheck::Find(find) : RegistrationCheck::Find());
        QCOMPARE(check.message, message);
        QCOMPARE(check.needsLook(), needsLook);
    }

    // The full data and daily differences in any order, as ZIP or CSV: the newest state of each
    // registration wins, a deletion stays deleted, and earlier states in a file are passed over.
    void fullDataAndDifferencesInAnyOrder()
    {
        TestDataRoot root;
        QTemporaryDir downloads;
        // The comma inside the trade name makes the reader respect quoting, and readme.txt must be
        // passed over and not refused as a malformed register.
        const QString full = writeZip(downloads.filePath(u"zenken.zip"_s),
            { { u"zenken_1.csv"_s, agencyCsv({ { .number = yamada, .kana = u"ヤマダショウジ"_s },
                                                { .number = soleTrader, .name = u"山田 太郎"_s, .kind = u"1"_s,
                                                  .tradeName = u"やまだ屋, 本店"_s },
                                                { .number = u"T7000012050002"_s, .name = u"国税庁"_s } }) },
              { u"readme.txt"_s, "not the register" } });
        // Holds two states of one registration. The first has `latest` 0 and must be ignored
        // although it is a well-formed row. Its doubled quotes and the CRLF line ends also
        // exercise the reader.
        const QString renamed = writeSourceFile(downloads.path(), u"sabun_20240601.csv"_s,
            agencyCsv({ { .number = yamada, .name = u"株式会社山田\"新\"商事"_s, .updated = u"2024-04-30"_s,
                          .latest = u"0"_s },
                        { .number = yamada, .name = u"株式会社ヤマダ"_s, .updated = u"2024-06-01"_s,
                          .process = u"02"_s } },
                       "\r\n"));
        const QString deleted = writeSourceFile(downloads.path(), u"sabun_20240701.csv"_s,
            agencyCsv({ { .number = u"T7000012050002"_s, .registered = {}, .updated = u"2024-07-01"_s,
                          .process = u"99"_s },
                        { .number = soleTrader, .name = u"山田 太郎"_s, .updated = u"2024-07-01"_s,
                          .expired = u"2024-07-01"_s, .process = u"03"_s, .kind = u"1"_s,
                          .tradeName = u"やまだ屋, 本店"_s } }));

        // The newest difference first, then the full data, then an older one.
        const InvoiceRegisterImport::Outcome outcome = import({ deleted, full, renamed });
        QVERIFY(!outcome.cancelled);
        // The three files hold 3 + 2 + 2 = 7 rows. The superseded state marked `latest` 0 is not
        // counted, which leaves 6, and it is not counted as broken either.
        QCOMPARE(outcome.rows, 6);
        QCOMPARE(outcome.broken, 0);
        // Of the three numbers imported, the deleted one is not counted as an entry. The as-of
        // date is the newest update among the files, not that of the file read last.
        QCOMPARE(outcome.summary.entries, 2);
        QCOMPARE(outcome.summary.asOf, QDate(2024, 7, 1));
        QCOMPARE(InvoiceRegisterDatabase::summary()->entries, 2);

        const std::optional<RegisteredIssuer> company = InvoiceRegisterDatabase::find(9010401012345);
        QVERIFY(company);
        QCOMPARE(company->name, u"株式会社ヤマダ"_s);
        QCOMPARE(company->updated, QDate(2024, 6, 1));
        const std::optional<RegisteredIssuer> trader = InvoiceRegisterDatabase::find(1234567890123);
        QVERIFY(trader);
        QCOMPARE(trader->kind, RegisteredIssuer::Kind::soleProprietor);
        QCOMPARE(trader->tradeName, u"やまだ屋, 本店"_s);
        QCOMPARE(trader->expired, QDate(2024, 7, 1));
        // The deletion was read before the full data that still lists this number. It has to be
        // remembered with its date, because simply removing the row would let the older full data
        // bring the registration back.
        QVERIFY(!InvoiceRegisterDatabase::find(7000012050002));

        // The full data again, older than what is held: nothing changes.
        import({ full });
        QCOMPARE(InvoiceRegisterDatabase::find(9010401012345)->name, u"株式会社ヤマダ"_s);
        QVERIFY(!InvoiceRegisterDatabase::find(7000012050002));
        QCOMPARE(InvoiceRegisterDatabase::check(soleTrader, QDate(2024, 7, 2)).message,
                 u"この登録番号は取引日に有効ではありません（2024-07-01 失効）"_s);
    }

    // A file that is not the register is refused with its line, and the held copy stays as it was;
    // a row with a broken number or date is skipped and counted.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("broken");
        // One record makes one line, with no header. The line numbers expected below follow from
        // this: in `good + good + "1,2,3\n"` the bad line is the third.
        const QByteArray good = agencyCsv({ { .number = yamada } });
        QTest::newRow("plain text") << QByteArray("見積書の控え\nもう一行\n") << u"1行目：列の数が24ではなく1です"_s << qint64(0);
        QTest::newRow("a short third line") << good + good + "1,2,3\n" << u"3行目：列の数が24ではなく3です"_s << qint64(0);
        QTest::newRow("a quote never closed") << good + "1,\"T9010401012345,01\n" << u"2行目：引用符が閉じていません"_s
                                              << qint64(0);
        QTest::newRow("Shift_JIS") << agencyCsv({ { .number = yamada, .name = u"X"_s } }).replace("X", "\x8e\x52\x93\x63")
                                   << u"1行目：UTF-8 の文字として読めません"_s << qint64(0);
        QTest::newRow("an empty file") << QByteArray() << u"空のファイルです"_s << qint64(0);
        // Past the 24th field, quoted or not, and a comma after it: refused before it is kept.
        QTest::newRow("a comma after the last field") << QByteArray(good).replace("\n", ",\n")
                                                      << u"1行目：列の数が24を超えています"_s << qint64(0);
        QTest::newRow("a quoted 25th field") << QByteArray(good).replace("\n", ",\"x\"\n")
                                             << u"1行目：列の数が24を超えています"_s << qint64(0);
        QTest::newRow("many commas") << QByteArray(good).replace("\n", QByteArray(QByteArray(300, ',') + "\n"))
                                     << u"1行目：列の数が24を超えています"_s << qint64(0);
        // With no line break in 200,000 bytes the reader must give up on length. The message
        // differs from the column count error, which shows that the line was not read to its end
        // first.
        QTest::newRow("one endless line") << QByteArray(200000, 'x') << u"1行目：行が長すぎます"_s << qint64(0);
        // One good row is followed by five bad ones: too few digits, a wrong prefix letter, 30
        // February, a date in another notation and an unknown kind. The file is still accepted,
        // with 1 row taken and 5 broken.
        QTest::newRow("broken numbers and dates are skipped")
            << good
                   + agencyCsv({ { .number = u"T90104010123"_s }, { .number = u"X9010401012345"_s },
                                 { .number = yamada, .registered = u"2023-02-30"_s },
                                 { .number = yamada, .updated = u"令和5年"_s }, { .number = yamada, .kind = u"9"_s } })
            << QString() << qint64(5);
    }

    void badFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(qint64, broken);
        TestDataRoot root;
        QTemporaryDir downloads;
        import({ writeSourceFile(downloads.path(), u"held.csv"_s, agencyCsv({ { .number = soleTrader, .kind = u"1"_s } })) });
        // Taken after a valid import, so the refusals below are measured against a real held copy
        // and not an absent file.
        const QByteArray held = digestOf(InvoiceRegisterDatabase::path());
        const QString file = writeSourceFile(downloads.path(), u"data.csv"_s, content);
        // An empty `message` means the file must be accepted, and the two branches enforce that
        // both ways: a return fails the rows that expect a message, and an exception fails the row
        // that does not.
        try {
            const InvoiceRegisterImport::Outcome outcome = import({ file });
            QVERIFY2(message.isEmpty(), "the file was taken");
            QCOMPARE(outcome.broken, broken);
            QCOMPARE(outcome.rows, 1);
        } catch (const std::exception &error) {
            const QString text = QString::fromUtf8(error.what());
            QVERIFY2(!message.isEmpty() && text.contains(message) && text.contains(u"data.csv"_s), qPrintable(text));
            QCOMPARE(digestOf(InvoiceRegisterDatabase::path()), held);
        }
        // Checked after success and refusal alike. The trailing star also catches side files that
        // SQLite may put next to the new database, such as a journal.
        QCOMPARE(QFileInfo(InvoiceRegisterDatabase::path()).dir().entryList({u"invoice_register.sqlite3.new*"_s}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Two imports at once, the window's and the command line's: the command line is refused while
    // another runs, the window's waits and says so; both end with a whole held copy, its owner's only.
    void oneImportAtATime()
    {
        TestDataRoot root;
        QTemporaryDir downloads;
        const QString big = writeSourceFile(downloads.path(), u"big.csv"_s, agencyCsvOfMany(12000));
        const QString small = writeSourceFile(downloads.path(), u"small.csv"_s, agencyCsv({ { .number = yamada } }));
        const std::atomic_bool notCancelled = false;
        std::atomic_bool started = false;
        std::atomic_bool release = false;
        std::atomic_bool waited = false;
        std::optional<InvoiceRegisterImport::Outcome> firstOutcome;
        std::optional<InvoiceRegisterImport::Outcome> secondOutcome;
        // The first import holds back at its first piece, its lock held.
        std::thread first([&] {
            firstOutcome = InvoiceRegisterImport::run({ big }, {}, [&](const TransferProgress &) {
                started.store(true);
                while (!release.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }, notCancelled);
        });
        // Once the callback has run, the first import is under way and holds its lock, so the
        // attempts below meet a running import and do not race with its start.
        QTRY_VERIFY(started.load());

        const CliRun refused = runCli({ u"registry"_s, u"import"_s, small });
        QVERIFY2(refused.code == 1 && refused.err.contains(u"別の公表データの取り込みが実行中です"_s), qPrintable(refused.err));
        // The last argument is called when the import finds another one running and begins to
        // wait. The command line attempt above exits with 1 instead.
        std::thread second([&] {
            secondOutcome = InvoiceRegisterImport::run({ small }, {}, {}, notCancelled, [&] { waited.store(true); });
        });
        QTRY_VERIFY(waited.load());
        QVERIFY(!secondOutcome);
        // Must come before the joins: the first import loops in its callback until this is set,
        // and the second waits for the first.
        release.store(true);
        first.join();
        second.join();
        QVERIFY(firstOutcome && !firstOutcome->cancelled && secondOutcome && !secondOutcome->cancelled);
        // The second import finishes last, so its summary has to describe the database as it now
        // stands.
        QCOMPARE(InvoiceRegisterDatabase::summary()->entries, secondOutcome->summary.entries);
        QVERIFY(InvoiceRegisterDatabase::find(yamada.mid(1).toLongLong()).has_value());
        // On Unix, Qt reports the owner's rights under both the Owner and the User flags when the
        // file belongs to the current user. The four flags together therefore mean mode 0600.
        QCOMPARE(QFileInfo(InvoiceRegisterDatabase::path()).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QFileInfo(InvoiceRegisterDatabase::path()).dir().entryList({u"invoice_register.sqlite3.new*"_s}, QDir::Files | QDir::Hidden), QStringList());
    }

    void zipWithOtherContent()
    {
        TestDataRoot root;
        QTemporaryDir downloads;
        const QString noCsv = writeZip(downloads.filePath(u"a.zip"_s), { { u"請求書.pdf"_s, "%PDF-1.4" } });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, import({ noCsv }));
        const QString notTheRegister
            = writeZip(downloads.filePath(u"b.zip"_s), { { u"list.csv"_s, "name,amount\n山田,100\n" } });
        try {
            import({ notTheRegister });
            QFAIL("a CSV of another kind was taken");
        } catch (const std::exception &error) {
            // The error names the CSV inside the archive and its line, so a ZIP with several
            // entries still points to the bad one.
            QVERIFY2(QString::fromUtf8(error.what()).contains(u"list.csv は国税庁の公表データ（CSV）として読めません（1行目"_s),
                     error.what());
        }
        // A ZIP cut short is refused the same way.
        QFile zip(writeZip(downloads.filePath(u"c.zip"_s), { { u"data.csv"_s, agencyCsvOfMany(12000) } }));
        // ReadWrite keeps the content, where WriteOnly would empty the file on opening. Halving it
        // removes the directory at the end of the ZIP, without which the entries cannot be listed.
        QVERIFY(zip.open(QIODevice::ReadWrite));
        zip.resize(zip.size() / 2);
        zip.close();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, import({ zip.fileName() }));
        // None of the three refused imports may leave a database behind. A register that was never
        // imported gives an empty summary, not an exception.
        QVERIFY(!InvoiceRegisterDatabase::summary());
    }

    // Cancelled, killed or out of disk half-way: the held copy is the one from before, and the
    // next import goes through.
    void anImportCutShortChangesNothing()
    {
        TestDataRoot root;
        QTemporaryDir downloads;
        import({ writeSourceFile(downloads.path(), u"held.csv"_s, agencyCsv({ { .number = yamada } })) });
        const QByteArray held = digestOf(InvoiceRegisterDatabase::path());
        const QString big = writeSourceFile(downloads.path(), u"big.csv"_s, agencyCsvOfMany(12000));

        std::atomic_bool cancel = false;
        int pieces = 0;
        // The flag is true only during the first progress call and would go back to false on a
        // second one. An import that ignored it for even one piece would run to the end and fail
        // the next check.
        const InvoiceRegisterImport::Outcome cancelled = InvoiceRegisterImport::run(
            { big }, {}, [&](const TransferProgress &) { cancel.store(++pieces == 1); }, cancel);
        QVERIFY(cancelled.cancelled);
        QCOMPARE(digestOf(InvoiceRegisterDatabase::path()), held);

        // Each name reaches the child through HOZONIX_CRASH_AT. The -9 shows that the child really
        // died there, since an unknown step would let the import finish and return 0.
        for (const QByteArray step : { "register-import-piece", "register-before-swap" }) {
            const CliRun killed = runCli({ u"registry"_s, u"import"_s, big }, step);
            QCOMPARE(killed.code, -9);
            QCOMPARE(digestOf(InvoiceRegisterDatabase::path()), held);
        }
        // The limit is 262,144 bytes, which the database for 12,000 rows has to exceed. Exit code
        // 1 shows that the failed write was handled and reported, unlike the two kills above.
        const CliRun full = runCli({ u"registry"_s, u"import"_s, big }, {}, 256 * 1024);
        QCOMPARE(full.code, 1);
        QVERIFY2(full.err.contains(u"hozonix-cli: "_s), qPrintable(full.err));
        QCOMPARE(digestOf(InvoiceRegisterDatabase::path()), held);

        // A held copy that is no database any more is made anew, and the user is told.
        QFile damaged(InvoiceRegisterDatabase::path());
        // Opening with WriteOnly empties the file, and 8192 bytes of x lack the header SQLite
        // looks for. Reading the summary then throws, so damage is not mistaken for having no
        // copy.
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(8192, 'x'));
        damaged.close();
        QVERIFY_THROWS_EXCEPTION(std::exception, InvoiceRegisterDatabase::summary());
        // Also shows that whatever the killed and the failed runs left behind does not block a
        // later import.
        const CliRun done = runCli({ u"registry"_s, u"import"_s, big });
        QVERIFY2(done.err.contains(u"それまでの公表データは読めなかったため、作り直しました。"_s), qPrintable(done.err));
        QCOMPARE(done.code, 0);
        QVERIFY2(done.err.contains(u"公表データ：2023-10-01 時点、12,000件"_s), qPrintable(done.err));
        QVERIFY(!QFile::exists(InvoiceRegisterDatabase::path() + u".new"_s));
    }

    // A signature beside a file is checked with the agency's key through gpgv; one that does not
    // fit keeps the file out.
    void signaturesAreChecked()
    {
        TestDataRoot root;
        QTemporaryDir gnupg;
        QTemporaryDir downloads;
        // A key ring in a temporary directory keeps the user's own keys out of the test. The empty
        // passphrase with loopback entry prevents a prompt, which would hang an unattended run. A
        // missing gpg gives false, so the QVERIFY around the call fails.
        const auto gpg = [&](const QStringList &arguments) {
            QProcess process;
            process.start(u"gpg"_s, QStringList { u"--batch"_s, u"--homedir"_s, gnupg.path(), u"--passphrase"_s, QString(),
                                                  u"--pinentry-mode"_s, u"loopback"_s } + arguments);
            return process.waitForFinished(60000) && process.exitCode() == 0;
        };
        QVERIFY(gpg({ u"--quick-gen-key"_s, u"Register <register@example.jp>"_s, u"ed25519"_s, u"sign"_s, u"never"_s }));
        const QString key = downloads.filePath(u"agency.asc"_s);
        QVERIFY(gpg({ u"--armor"_s, u"--output"_s, key, u"--export"_s, u"register@example.jp"_s }));
        const QString data
            = writeZip(downloads.filePath(u"sabun.zip"_s), { { u"s.csv"_s, agencyCsv({ { .number = yamada } }) } });
        // The signature is named after the data file with .sig added, and that is how the import
        // finds it without being given its path.
        QVERIFY(gpg({ u"--output"_s, data + u".sig"_s, u"--detach-sign"_s, data }));

        QCOMPARE(import({ data }, key).signatures, QStringList { u"sabun.zip：署名を確かめました"_s });
        // Without a key the signed file is still imported, and the outcome says that the signature
        // was not checked. Only a configured key turns a mismatch into a refusal.
        QCOMPARE(import({ data }).signatures, QStringList { u"sabun.zip：公開鍵が設定されていないため、署名は確かめていません"_s });

        const QByteArray held = digestOf(InvoiceRegisterDatabase::path());
        // Rewrites the ZIP in place with extra bytes and leaves the old .sig beside it, so the
        // signature no longer fits the content.
        writeSourceFile(QFileInfo(data).path(), QFileInfo(data).fileName(), fileContent(data) + "tampered");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, import({ data }, key));
        QCOMPARE(digestOf(InvoiceRegisterDatabase::path()), held);
    }

    void lookUpFromTheCommandLine()
    {
        TestDataRoot root;
        QTemporaryDir downloads;
        import({ writeSourceFile(downloads.path(), u"d.csv"_s,
                           agencyCsv({ { .number = yamada, .expired = u"2025-04-01"_s, .kana = u"ヤマダ"_s } })) });
        // Returns the exit code with the output. The codes tested are 0 for valid on the date, 1
        // for lapsed or unknown, and 2 for an argument that is not a well-formed number.
        const auto lookup = [](const QStringList &arguments) {
            QProcess process;
            process.start(QStringLiteral(HOZONIX_CLI_PATH), QStringList { u"registry"_s, u"lookup"_s } + arguments);
            process.waitForFinished(60000);
            return std::pair(process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()));
        };
        const auto [valid, said] = lookup({ yamada, u"--on"_s, u"2025-03-31"_s });
        QCOMPARE(valid, 0);
        QVERIFY2(said.contains(u"株式会社山田商事"_s) && said.contains(u"2025-04-01"_s), qPrintable(said));
        QCOMPARE(lookup({ yamada, u"--on"_s, u"2025-04-01"_s }).first, 1);
        QCOMPARE(lookup({ u"T1010401012345"_s }).first, 1);
        QCOMPARE(lookup({ u"T901040101234"_s }).first, 2);
        QCOMPARE(lookup({ u"山田商事"_s }).first, 2);
    }

    // "登録番号に問題がある文書": wrong in form, unknown, or not valid on the trading date.
    void theSearchListsTheNumbersThatNeedALook()
    {
        TestDataRoot root;
        QTemporaryDir downloads;
        import({ writeSourceFile(downloads.path(), u"d.csv"_s,
                           agencyCsv({ { .number = yamada, .expired = u"2024-02-01"_s } })) });
        // In order: valid on its date, the same number in full width on the day it lapsed,
        // unknown, one digit short, and no number at all. The `ids` list follows this order, so
        // the expected set refers to rows by index.
        const QList<std::pair<QString, QDate>> documents {
            { u"T9010401012345"_s, QDate(2024, 1, 15) }, { u"Ｔ９０１０４０１０１２３４５"_s, QDate(2024, 2, 1) },
            { u"T1010401012345"_s, QDate(2024, 1, 15) }, { u"T901040101234 分"_s, QDate(2024, 1, 15) },
            { u"3月分"_s, QDate(2024, 1, 15) },
        };
        QList<qint64> ids;
        for (const auto &[remarks, day] : documents)
            ids.append(registerDocument(writeSourceFile(downloads.path(), u"d.pdf"_s),
                                        { SampleTab { .tradingDate = day, .remarks = remarks } }));
        NewSearchParameter command { .isTrash = ElectricFileIsTrash(0) };
        command.registrationProblemsOnly = true;
        QSet<qint64> listed;
        for (const NewSearchResultDomain &row :
             FileDataService().newSearchRequest(command, documentTypesListProvider()).results)
            listed.insert(row.electricFileId.value());
        // Rows 0 and 4 must be missing: a valid number and a remark without a number need no look.
        // Sets are compared so that the order of the results does not matter, and the extra
        // parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(listed, (QSet<qint64> { ids[1], ids[2], ids[3] }));
    }
};

// The guiless main starts a QCoreApplication, so no display is needed. The .moc include has to
// follow the class, because a Q_OBJECT class defined in a .cpp file needs its generated code in
// the same translation unit.
QTEST_GUILESS_MAIN(TestInvoiceRegister)
#include "tst_invoice_register.moc"
