// A hand-over set for a tax inspection, checked as its "確認方法.txt" says, with sha256sum and
// openssl alone: every file, every time stamp token, and what breaks when a file is changed.
#include "application/services/export/handover_set.h"
#include "application/services/export/search_export_service.h"
#include "application/services/history/history_timestamp_service.h"
#include "domain/providers/document_types_list.h"
#include "support/await_task.h"
#include "support/csv_reading.h"
#include "support/local_time_stamp_authority.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/error_text.h"
#include "utilities/utility_file_access.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// A code of -1 stands for a script that did not end by itself: bash could not start, crashed or
// ran past the time limit. Other codes are those of the script.
struct Run
{
    int code = -1;
    QString output;
};

// Error output is merged into the same text, so a failed check shows what the tool complained
// about. The script runs inside the given folder, which lets relative paths in the set resolve.
// Without "set -e" in the script, only its last command decides the code.
Run shell(const QString &folder, const QString &script)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(u"bash"_s, {u"-c"_s, script});
    if (!process.waitForFinished(60000))
        return {-1, u"timed out"_s};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAll())};
}


// The commands "確認方法.txt" gives for the time stamps, in its order.
QString tokenCommands(const QString &folder)
{
    // The commands are taken from the instructions themselves, so a mistake in that text fails the
    // test. Only indented printf and "openssl ts -verify" lines count, and the order is kept
    // because they are run as one script.
    QFile file(folder % u"/確認方法.txt"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList commands;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u"    printf "_s) || line.startsWith(u"    openssl ts -verify"_s))
            commands << line.trimmed();
    }
    return commands.join(u'\n');
}

// Both bounds carry a null QTime, which QDateTime turns into midnight. The sample documents of
// January and February 2024 fall within them, the one of December 2023 does not.
NewSearchParameter year2024()
{
    return {.tradingDateFrom = ArchivesTradingDate(QDateTime(QDate(2024, 1, 1), QTime())),
            .tradingDateTo = ArchivesTradingDate(QDateTime(QDate(2024, 12, 31), QTime()))};
}

} // namespace

// One time stamp authority serves all tests, while the data root and the outside folder are made
// anew before each. Tests can thus damage stored files without affecting one another.
class TestHandoverSet : public QObject
{
    Q_OBJECT
    std::optional<LocalTimeStampAuthority> authority;
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> outside;
    // Id of the document with two versions, set by init and used to find its stored file in the
    // database.
    qint64 replaced = 0;

    HandoverSummary write(const QString &target)
    {
        return HandoverSet::write(year2024(), documentTypesListProvider(), target, {});
    }

private Q_SLOTS:
    void initTestCase()
    {
        authority.emplace();
        QVERIFY(authority->started());
    }

    // Three documents, one of them outside the year and one with its file replaced; the history
    // stamped twice.
    void init()
    {
        // Replacing the previous root and folder destroys them, so every test starts from an empty
        // store and an empty target directory.
        root.emplace();
        outside.emplace();
        LocalTimeStampAuthority::configure(authority->url(), authority->caFile());
        SampleTab january;
        january.supplier = u"山田商事"_s;
        january.money = 11000;
        january.tradingDate = QDate(2024, 1, 15);
        january.remarks = u"T7000012050002"_s;
        // The colon in the name is one Windows refuses, which is why the set is expected to hold
        // it as 請求書_1月.pdf. The first stamp is taken before the file is replaced, the second after
        // the last registration, so the set carries two tokens over different states of the
        // history.
        replaced = registerDocument(writeSourceFile(outside->path(), u"請求書:1月.pdf"_s, "%PDF-1.4 first"), {january});
        awaitTask(HistoryTimestampService::stamp());
        replaceFile(replaced, writeSourceFile(outside->path(), u"請求書（訂正）.pdf"_s, "%PDF-1.4 corrected"));
        SampleTab february;
        // A leading "=" would make a spreadsheet read the name as a formula. The set's CSV is
        // expected to put an apostrophe before it.
        february.supplier = u"=鈴木工業"_s;
        february.money = 5500;
        february.tradingDate = QDate(2024, 2, 1);
        registerDocument(writeSourceFile(outside->path(), u"CON.pdf"_s, "%PDF-1.4 february"), {february});
        SampleTab earlier;
        earlier.tradingDate = QDate(2023, 12, 1);
        registerDocument(writeSourceFile(outside->path(), u"昨年.pdf"_s, "%PDF-1.4 last year"), {earlier});
        awaitTask(HistoryTimestampService::stamp());
    }
    void cleanup() { root.reset(); }

    // The set checks with the standard tools as its instructions say; the records, by trading date,
    // point at their files, every version is there, and a file changed afterwards is found.
    void aSetIsCheckedWithStandardToolsAlone()
    {
        const QString set = outside->filePath(u"提出用データ"_s);
        // Two documents fall in 2024, but the replaced one brings both its versions, hence three
        // files. Both stamps are included.
        const HandoverSummary summary = write(set);
        QCOMPARE(summary.records, 2);
        QCOMPARE(summary.documents, 2);
        QCOMPARE(summary.files, 3);
        QCOMPARE(summary.timestamps, 2);
        // The summary holds the hash of the checksum list itself. As the list covers the files,
        // that one value is enough to tell later whether the list was exchanged.
        QCOMPARE(summary.sumsSha256,
                 QString::fromLatin1(QCryptographicHash::hash(fileContent(set % u"/SHA256SUMS"_s), QCryptographicHash::Sha256).toHex()));

        const Run sums = shell(set, u"sha256sum -c SHA256SUMS"_s);
        QVERIFY2(sums.code == 0, qPrintable(sums.output));
        const QString commands = tokenCommands(set);
        // Counted before running, because a script without any commands would also end with code
        // 0.
        QCOMPARE(commands.count(u"openssl ts -verify"_s), 2);
        // With "set -e" the script stops at the first token that fails. Otherwise a good last
        // token would hide a bad one before it.
        const Run tokens = shell(set, u"set -e\n"_s % commands);
        QVERIFY2(tokens.code == 0 && tokens.output.count(u"Verification: OK"_s) == 2, qPrintable(tokens.output));

        const QList<QStringList> records = readCsvByPython(set % u"/記録.csv"_s);
        QCOMPARE(records.size(), 3);
        const QStringList header = records.at(0);
        // Looks a cell up by its column title, so the test does not depend on column order. An
        // unknown title gives index -1, for which value() returns an empty string. The row has to
        // exist, which the size check above ensures.
        const auto cell = [&](int row, const QString &column) { return records.at(row).value(header.indexOf(column)); };
        QCOMPARE(cell(1, u"取引日"_s), u"2024-01-15"_s);
        QCOMPARE(cell(1, u"金額"_s), u"11000"_s);
        QCOMPARE(cell(1, u"登録番号"_s), u"T7000012050002"_s);
        QVERIFY(!cell(1, u"公表データでの確認"_s).isEmpty());
        QCOMPARE(cell(2, u"取引先名"_s), u"'=鈴木工業"_s);
        // The record points at the current version, whose name starts with its number: 2_ for the
        // corrected file. The replaced one is reached through the file list below, as 1_.
        QCOMPARE(fileContent(set % u'/' % cell(1, u"ファイル"_s)), QByteArray("%PDF-1.4 corrected"));
        QVERIFY2(cell(1, u"ファイル"_s).endsWith(u"/2_請求書（訂正）.pdf"_s), qPrintable(cell(1, u"ファイル"_s)));
        QVERIFY2(cell(2, u"ファイル"_s).endsWith(u"/1_CON.pdf"_s), qPrintable(cell(2, u"ファイル"_s)));

        const QList<QStringList> files = readCsvByPython(set % u"/ファイル一覧.csv"_s);
        QCOMPARE(files.size(), 4);
        QCOMPARE(files.at(1).mid(1, 3), (QStringList {u"1"_s, u"差し替え前"_s, files.at(1).at(3)}));
        QCOMPARE(fileContent(set % u'/' % files.at(1).at(5)), QByteArray("%PDF-1.4 first"));
        QVERIFY2(files.at(1).at(5).endsWith(u"/1_請求書_1月.pdf"_s), qPrintable(files.at(1).at(5)));
        QVERIFY(!fileContent(set % u"/変更履歴.csv"_s).contains("last year"));

        // Someone edits a file of the set afterwards.
        QFile edited(set % u'/' % cell(2, u"ファイル"_s));
        // Appending leaves the name and the list as they were, so only the hash can show the
        // change. sha256sum then ends with a non-zero code and names this very file.
        QVERIFY(edited.open(QIODevice::Append) && edited.write(" edited") > 0);
        edited.close();
        const Run after = shell(set, u"sha256sum -c SHA256SUMS"_s);
        QVERIFY(after.code != 0);
        QVERIFY2(after.output.contains(cell(2, u"ファイル"_s) % u": FAILED"_s), qPrintable(after.output));
    }

    // The same set as a ZIP file, unpacked by another tool, checks the same way.
    void aZipSetChecksOnceUnpacked()
    {
        const QString zip = outside->filePath(u"提出用データ.zip"_s);
        write(zip);
        const QString unpacked = outside->filePath(u"unpacked"_s);
        // Unpacked into a folder of its own, so the relative paths of the checksum list and the
        // commands can only be met by what the ZIP holds.
        QVERIFY(QDir().mkpath(unpacked));
        const Run unzip = shell(unpacked, u"unzip -q "_s % zip);
        QVERIFY2(unzip.code == 0, qPrintable(unzip.output));
        const Run sums = shell(unpacked, u"sha256sum -c SHA256SUMS"_s);
        QVERIFY2(sums.code == 0 && sums.output.count(u": OK"_s) >= 10, qPrintable(sums.output));
        const Run tokens = shell(unpacked, u"set -e\n"_s % tokenCommands(unpacked));
        QVERIFY2(tokens.code == 0, qPrintable(tokens.output));
    }

    // A stored file that is no longer what was registered stops the set: nothing is left at the
    // target or beside it.
    void aStoredFileChangedSinceRegistrationStopsTheSet()
    {
        // Ordering by id picks the first version, the one already replaced. The set has to compare
        // superseded files with their registered state too, not just the current one.
        const QString stored = UtilityFileAccess::resolve(
            queryText(u"SELECT save_filename FROM physical_files WHERE electric_file_id = %1 ORDER BY id LIMIT 1"_s.arg(replaced)));
        // ReadWrite keeps the old content and writes over it from the start. The forged text is
        // one byte longer than "%PDF-1.4 first", so nothing of the original is left.
        QFile file(stored);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.write("%PDF-1.4 forged") > 0);
        file.close();
        const QString set = outside->filePath(u"提出用データ"_s);
        QString failure;
        try {
            write(set);
        } catch (const std::exception &error) {
            failure = errorText(error);
        }
        QVERIFY2(failure.contains(u"登録したときと違います"_s), qPrintable(failure));
        QVERIFY(!QFileInfo::exists(set));
        // Lists hidden entries as well, so a half-written set under a temporary name that contains
        // 提出用 would show up.
        QCOMPARE(QDir(outside->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(u"提出用"_s),
                 QStringList());
    }

    // A folder that already holds something is not written into, and no set is made of nothing.
    void aFolderInUseOrNoRecordIsRefused()
    {
        const QString set = outside->filePath(u"used"_s);
        QVERIFY(QDir().mkpath(set));
        writeSourceFile(set, u"other.txt"_s, "keep me");
        QString failure;
        try {
            write(set);
        } catch (const std::exception &error) {
            failure = errorText(error);
        }
        QVERIFY2(failure.contains(u"空のフォルダか新しいフォルダ"_s), qPrintable(failure));
        QCOMPARE(QDir(set).entryList(QDir::Files), QStringList {u"other.txt"_s});

        // Nor is a set made of no record.
        const QString none = outside->filePath(u"none.zip"_s);
        try {
            HandoverSet::write({.suppliersName = ArchivesSuppliersName(u"該当なし"_s)}, documentTypesListProvider(), none, {});
            // Reached only if nothing was thrown. Clearing drops the message of the first case, so
            // the check below cannot be looking at an old one.
            failure.clear();
        } catch (const std::exception &error) {
            failure = errorText(error);
        }
        QVERIFY2(failure.contains(u"条件に当たる記録がありません"_s), qPrintable(failure));
        QVERIFY(!QFileInfo::exists(none));
    }

    // Names within the set are ones Windows takes too.
    void namesAreSafeOnWindows_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QString>("safe");
        // Everything up to the last separator is dropped, leaving c*d?.pdf, and each forbidden
        // character becomes an underscore.
        QTest::newRow("folders and forbidden characters") << u"a:b\\c*d?.pdf"_s << 255 << u"c_d_.pdf"_s;
        QTest::newRow("a device name") << u"con.pdf"_s << 255 << u"_con.pdf"_s;
        QTest::newRow("a device name without extension") << u"LPT1"_s << 255 << u"_LPT1"_s;
        QTest::newRow("a word that begins like one") << u"CONTRACT.pdf"_s << 255 << u"CONTRACT.pdf"_s;
        QTest::newRow("a trailing dot") << u"請求書."_s << 255 << u"請求書"_s;
        // The limit counts UTF-8 bytes, three for each of these characters. With 4 bytes for
        // ".pdf", 83 characters make 253, while 84 would make 256. The stem is shortened and not
        // the extension.
        QTest::newRow("long Japanese, its extension kept") << QString(200, u'請') % u".pdf"_s << 255 << QString(83, u'請') % u".pdf"_s;
        // Each emoji takes four bytes and is a surrogate pair in QString. Two give 126 + 8 + 4 =
        // 138, one gives exactly 134. The cut has to remove a whole pair, as half of one is not
        // valid text.
        QTest::newRow("a character beyond the BMP kept whole") << QString(126, u'a') % u"😀😀.pdf"_s << 134
                                                               << QString(126, u'a') % u"😀.pdf"_s;
    }

    void namesAreSafeOnWindows()
    {
        QFETCH(QString, original);
        QFETCH(int, maxBytes);
        QFETCH(QString, safe);
        QCOMPARE(SearchExportService::safeFileName(original, maxBytes), safe);
    }
};

QTEST_GUILESS_MAIN(TestHandoverSet)
#include "tst_handover_set.moc"
