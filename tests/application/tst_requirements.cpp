// "要件の確認" tells the truth about the store: what is missing from its records, its history as
// checked now, its time stamps, whether its backups were checked, and how current the register is.
#include "application/services/backup/backup_restore_service.h"
#include "application/services/history/history_timestamp_service.h"
#include "application/services/registry/invoice_register_import.h"
#include "application/services/verification/requirements_check.h"
#include "application/services/verification/store_verification_service.h"
#include "support/agency_register.h"
#include "support/await_task.h"
#include "support/local_time_stamp_authority.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Database.h>

#include <QFile>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

const RequirementState &item(const RequirementsReport &report, const QString &title)
{
    for (const RequirementState &state : report.items) {
        if (state.title == title)
            return state;
    }
    qFatal("no requirement %s", qPrintable(title));
}

QString facts(const RequirementState &state)
{
    return state.facts.join(u" / "_s);
}

using Verdict = RequirementState::Verdict;

} // namespace

class TestRequirements : public QObject
{
    Q_OBJECT
    std::optional<LocalTimeStampAuthority> authority;
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> outside;

    static RequirementsReport check() { return RequirementsReport::check(QDateTime::currentDateTime()); }

private Q_SLOTS:
    void initTestCase()
    {
        authority.emplace();
        QVERIFY(authority->started());
    }
    void init()
    {
        root.emplace();
        outside.emplace();
        registerDocument(writeSourceFile(outside->path(), u"a.pdf"_s, "%PDF-1.4 a"), {SampleTab()});
        registerDocument(writeSourceFile(outside->path(), u"b.pdf"_s, "%PDF-1.4 b"), {SampleTab(), SampleTab()});
    }
    void cleanup() { root.reset(); }

    // A store without stamps, backups or register: each is said, and the report is not all met.
    void aNewStoreSaysWhatItLacks()
    {
        executeSql(u"UPDATE archives SET suppliers_name = '' WHERE id = 2"_s);
        const RequirementsReport report = check();
        QVERIFY(!report.allMet());
        const RequirementState &search = item(report, u"検索"_s);
        QCOMPARE(search.verdict, Verdict::attention);
        QVERIFY2(facts(search).contains(u"記録 3件"_s) && facts(search).contains(u"取引先 1件"_s), qPrintable(facts(search)));
        QCOMPARE(item(report, u"訂正・削除の履歴"_s).verdict, Verdict::met);
        QCOMPARE(item(report, u"タイムスタンプ"_s).verdict, Verdict::optional);
        QVERIFY(facts(item(report, u"バックアップ"_s)).contains(u"バックアップがありません"_s));
        QCOMPARE(item(report, u"適格請求書発行事業者の公表データ"_s).verdict, Verdict::attention);
        QVERIFY(report.text().contains(u"■ バックアップ：確認が必要です"_s));
    }

    // Stamped, backed up and checked, with a current register: all met, the authority and the
    // check named. A backup written over since its check counts as unchecked again.
    void aKeptStoreMeetsThemAll()
    {
        LocalTimeStampAuthority::configure(authority->url(), authority->caFile());
        awaitTask(HistoryTimestampService::stamp());
        const QString backup = outside->filePath(u"backup.zip"_s);
        QVERIFY(BackupRestoreService().backupExecute(backup, {}));
        QVERIFY(StoreVerificationService().verifyBackup(backup, {}).sound());
        const QString register_ = writeSourceFile(
            outside->path(), u"zenken.csv"_s,
            agencyCsv({{.number = u"T7000012050002"_s, .updated = QDate::currentDate().addDays(-3).toString(Qt::ISODate)}}));
        const std::atomic_bool notCancelled = false;
        InvoiceRegisterImport::run({register_}, {}, {}, notCancelled);

        RequirementsReport report = check();
        QVERIFY2(report.allMet(), qPrintable(report.text()));
        const QString stamps = facts(item(report, u"タイムスタンプ"_s));
        QCOMPARE(item(report, u"タイムスタンプ"_s).verdict, Verdict::met);
        QVERIFY2(stamps.contains(u"時刻認証局："_s) && stamps.contains(u"認定を受けた時刻認証業務かどうかは記録されていません"_s),
                 qPrintable(stamps));
        QVERIFY2(facts(item(report, u"バックアップ"_s)).contains(u"全体を検証済み"_s), qPrintable(facts(item(report, u"バックアップ"_s))));
        QVERIFY(facts(item(report, u"適格請求書発行事業者の公表データ"_s)).contains(u"（3日前）"_s));

        // Another backup over the checked one: no longer checked.
        registerDocument(writeSourceFile(outside->path(), u"c.pdf"_s, "%PDF-1.4 c"), {SampleTab()});
        QTest::qWait(20); // a later time of change
        QVERIFY(BackupRestoreService().backupExecute(backup, {}));
        report = check();
        QCOMPARE(item(report, u"バックアップ"_s).verdict, Verdict::attention);
        QVERIFY(facts(item(report, u"バックアップ"_s)).contains(u"検証していません"_s));
        const QString later = facts(item(report, u"タイムスタンプ"_s));
        QVERIFY2(later.contains(u"最新のタイムスタンプの後の記録：2件"_s), qPrintable(later)); // the authority recorded, the new document
    }

    // A history rewritten behind the program's back is said under its requirement.
    void aBrokenHistoryIsSaid()
    {
        SQLite::Database database(UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString(), SQLite::OPEN_READWRITE);
        database.exec("DROP TRIGGER document_history_never_changes; UPDATE document_history SET changes = '{}' WHERE id = 2");
        const RequirementsReport report = check();
        const RequirementState &history = item(report, u"訂正・削除の履歴"_s);
        QCOMPARE(history.verdict, Verdict::attention);
        QVERIFY2(history.facts.size() > 1, qPrintable(facts(history)));
    }
};

QTEST_GUILESS_MAIN(TestRequirements)
#include "tst_requirements.moc"
