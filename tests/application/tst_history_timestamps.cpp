// Time stamps anchor the change history outside the store: a token from an RFC 3161 authority
// (the tests' own on 127.0.0.1) over the newest chain value, kept beside the history and checked
// with it.
#include "application/services/history/document_history_service.h"
#include "application/services/history/history_head.h"
#include "application/services/history/history_timestamp_service.h"
#include "infrastructure/database/connection_registry.h"
#include "infrastructure/timestamp/time_stamp_authority.h"
#include "support/await_task.h"
#include "support/local_time_stamp_authority.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Database.h>

#include <QTcpServer>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Changes the database file through a connection of its own, past the services, the way tampering
// from outside would.
void runOnMain(const std::string &sql)
{
    SQLite::Database database(UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString(),
                              SQLite::OPEN_READWRITE);
    database.exec(sql);
}

TakenTimestamp stamp()
{
    return awaitTask(HistoryTimestampService::stamp());
}

QString failureOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// A token over an entry's chain value from the authority at `url`, trusting whatever it carries:
// what someone with an authority of their own could put into the store.
QByteArray foreignToken(const QString &url, qint64 entryId)
{
    const QString chain = QString::fromStdString(SQLite::Database(
        UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString()).execAndGet(
            "SELECT chain FROM document_history WHERE id = " + std::to_string(entryId)).getString());
    const time_stamp_protocol::Request request = time_stamp_protocol::request(chain.toUtf8(), {});
    const QByteArray reply = awaitTask(TimeStampAuthority::post(QUrl(url), request.der, std::chrono::seconds(10)));
    return std::get<time_stamp_protocol::Token>(time_stamp_protocol::acceptReply(reply, request, std::nullopt)).der;
}

QString reportOf(const HistoryCheck &check)
{
    return check.findings.join(u'\n');
}

// A port on 127.0.0.1 where nothing listens.
int closedPort()
{
    // listen() without a port lets the system pick a free one. The server closes when the function
    // returns, so the number handed back is one that was just released.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

class TestHistoryTimestamps : public QObject
{
    Q_OBJECT
    std::optional<LocalTimeStampAuthority> authority;
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> outside;

    void registerSample(const QString &name)
    {
        registerDocument(writeSourceFile(outside->path(), name), {SampleTab()});
    }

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
        // Configured again before every test, because some tests point the settings at another CA,
        // another URL or a short time limit.
        LocalTimeStampAuthority::configure(authority->url(), authority->caFile());
        registerSample(u"a.pdf"_s);
    }
    void cleanup() { root.reset(); }

    // A token for the newest entry, kept, checked with the history and carried by its head; what
    // is shown of it comes from the token itself.
    void aTokenAnchorsTheNewestEntry()
    {
        const TakenTimestamp stamped = stamp();
        QCOMPARE(stamped.kept.entryId, 2);
        QVERIFY(qAbs(stamped.token.stampedAt.secsTo(QDateTime::currentDateTimeUtc())) < 120);
        QCOMPARE(stamped.token.signer, u"CN=Test TSA"_s);
        QCOMPARE(stamped.token.policy, u"1.2.3.4.1"_s);
        QVERIFY(!stamped.token.serial.isEmpty());
        registerSample(u"b.pdf"_s);

        const HistoryCheck check = DocumentHistoryService().check();
        QVERIFY2(check.intact(), qPrintable(reportOf(check)));
        QCOMPARE(check.timestamps, 1);
        QCOMPARE(check.notes.constFirst(), HistoryTimestampService::describe(stamped.token));
        QVERIFY2(check.notes.constFirst().startsWith(u"最終タイムスタンプ："_s)
                     && check.notes.constFirst().endsWith(u"（CN=Test TSA、シリアル %1、ポリシー 1.2.3.4.1）"_s.arg(
                         stamped.token.serial)),
                 qPrintable(check.notes.constFirst()));
        HozonixDatabaseProvider database;
        const HistoryHead head = HistoryHead::of(database.database()->database());
        QCOMPARE(head.stampedEntryId, 2);
        QCOMPARE(head.token, stamped.kept.token);
        QCOMPARE(HistoryHead::fromJson(head.toJson()), head);

        // The time beside the token is only a copy: changed, it is a finding.
        runOnMain("DROP TRIGGER document_history_timestamps_never_change;"
                  " UPDATE document_history_timestamps SET stamped_at = '2020-01-01T00:00:00Z'");
        QVERIFY2(reportOf(DocumentHistoryService().check()).contains(u"の時刻の欄（2020-01-01T00:00:00Z）がトークンの時刻"_s),
                 qPrintable(reportOf(DocumentHistoryService().check())));
    }

    // The first token's authority is recorded (its chain in the store, its fingerprint in the
    // history) and every later token must chain up to it; another authority is taken only when the
    // user changes it on purpose, and each token is checked against the authority of its own time.
    // The settings' CA has no say in the check.
    void theAuthorityIsPinned()
    {
        QVERIFY(stamp().authorityRecorded);
        QCOMPARE(HistoryTimestampService::authority()->signer, u"CN=Test TSA"_s);
        QCOMPARE(queryInteger(u"SELECT count(*) FROM document_history WHERE kind = 'timestampAuthority'"_s), 1);
        QVERIFY(!stamp().authorityRecorded);

        LocalTimeStampAuthority::configure(authority->url(u"/other-authority"_s), authority->otherCaFile());
        const QString refused = failureOf([] { stamp(); });
        QVERIFY2(refused.contains(u"CN=Test TSA"_s) && refused.contains(u"「時刻認証局の変更」"_s), qPrintable(refused));
        QCOMPARE(queryInteger(u"SELECT count(*) FROM document_history_timestamps"_s), 2);
        QVERIFY2(DocumentHistoryService().check().intact(), qPrintable(reportOf(DocumentHistoryService().check())));

        const TakenTimestamp changed = awaitTask(HistoryTimestampService::changeAuthority());
        QVERIFY(changed.authorityRecorded);
        QCOMPARE(HistoryTimestampService::authority()->signer, u"CN=Other TSA"_s);
        QCOMPARE(HistoryTimestampService::authority()->accreditedAs, QString());
        stamp();
        LocalTimeStampAuthority::configure(authority->url(), authority->caFile());
        QVERIFY(failureOf([] { stamp(); }).contains(u"CN=Other TSA"_s));

        HistoryTimestampService::recordAccreditation(u"  テスト認定 サービス "_s);
        QCOMPARE(HistoryTimestampService::authority()->accreditedAs, u"テスト認定 サービス"_s);
        QVERIFY(!failureOf([] { HistoryTimestampService::recordAccreditation(u" "_s); }).isEmpty());

        const HistoryCheck check = DocumentHistoryService().check();
        QVERIFY2(check.intact(), qPrintable(reportOf(check)));
        QCOMPARE(check.timestamps, 4);
    }

    // Someone who exchanges the recorded authority, or removes it, is found; so is a store whose
    // tokens and authorities were dropped whole and stamped anew from an authority of one's own.
    void aTamperedAuthorityIsFound_data()
    {
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<QString>("finding");
        QTest::newRow("certificates and fingerprint exchanged")
            << u"UPDATE document_history_timestamp_authorities SET certificates = (SELECT certificates FROM"
               " document_history_timestamp_authorities WHERE id = 2), fingerprint = (SELECT fingerprint FROM"
               " document_history_timestamp_authorities WHERE id = 2) WHERE id = 1"_s
            << u"時刻認証局の記録（1件目）が、訂正・削除履歴の記録 3 に記されたものと違います。後から書き換えられています。"_s;
        QTest::newRow("certificates exchanged")
            << u"UPDATE document_history_timestamp_authorities SET certificates = (SELECT certificates FROM"
               " document_history_timestamp_authorities WHERE id = 2) WHERE id = 1"_s
            << u"時刻認証局の記録（1件目）の証明書が、記録された指紋と一致しません。後から書き換えられています。"_s;
        QTest::newRow("the newest removed") << u"DELETE FROM document_history_timestamp_authorities WHERE id = 2"_s
                                            << u"最後の時刻認証局の記録（2件目）が後から削除されています。"_s;
        QTest::newRow("dropped and stamped anew")
            << u"DROP TABLE document_history_timestamps; DROP TABLE document_history_timestamp_authorities"_s
            << u"訂正・削除履歴の記録 3 に記された時刻認証局の証明書がありません。後から削除されています。"_s;
    }

    void aTamperedAuthorityIsFound()
    {
        QFETCH(QString, tampering);
        QFETCH(QString, finding);
        stamp();
        LocalTimeStampAuthority::configure(authority->url(u"/other-authority"_s), authority->otherCaFile());
        awaitTask(HistoryTimestampService::changeAuthority());
        ConnectionRegistry::instance().closeAll();
        runOnMain("DROP TRIGGER document_history_timestamp_authorities_never_change;"
                  " DROP TRIGGER document_history_timestamp_authorities_never_deleted; "
                  + tampering.toStdString());
        // With the recorded authorities gone, the program takes no new one on its own.
        if (tampering.startsWith(u"DROP"_s)) {
            QVERIFY(failureOf([] { stamp(); }).contains(u"時刻認証局が記録されていますが"_s));
            awaitTask(HistoryTimestampService::changeAuthority());
        }
        const HistoryCheck check = DocumentHistoryService().check();
        QVERIFY2(check.findings.contains(finding), qPrintable(reportOf(check)));
    }

    // A token is checked at its own time with the chain the store keeps: its certificate may
    // expire (here two seconds after it signed), the token stays valid.
    void aTokenOutlivesItsCertificate()
    {
        LocalTimeStampAuthority::configure(authority->url(u"/expiring"_s), authority->caFile(), 10, 0);
        const TakenTimestamp taken = stamp();
        QVERIFY(taken.token.signerExpires.isValid());
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTimeUtc() > taken.token.signerExpires.addSecs(1), 10000);
        LocalTimeStampAuthority::configure(authority->url(), authority->caFile());
        stamp(); // another certificate of the same CA
        const HistoryCheck check = DocumentHistoryService().check();
        QVERIFY2(check.intact(), qPrintable(reportOf(check)));
        QCOMPARE(check.timestamps, 2);
        // Valid still; the renewal the second stamp took by itself came after the first
        // certificate had ended, and the check says it carries that token no further.
        QVERIFY2(check.notes.join(u'\n').contains(u"の後に取得されたため、その証拠を延ばしていません。"_s),
                 qPrintable(check.notes.join(u'\n')));
    }

    // Renewals carry the evidence past its certificates: each one stamps every token and the renewal
    // before it, taken while they are valid; one that would end no later than what it renews is
    // refused. The check walks each renewal after all their certificates but the last have ended,
    // and finds one removed, or a token changed under them.
    void renewalsCarryTheEvidence_data()
    {
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<QString>("finding");
        QTest::newRow("as taken") << QString() << QString();
        QTest::newRow("the first removed")
            << u"DROP TRIGGER document_history_timestamp_renewals_never_deleted;"
               " DELETE FROM document_history_timestamp_renewals WHERE id = 1"_s
            << u"タイムスタンプの更新の1件目がありません。後から削除されています。"_s;
        QTest::newRow("the newest removed")
            << u"DROP TRIGGER document_history_timestamp_renewals_never_deleted;"
               " DELETE FROM document_history_timestamp_renewals WHERE id = 2"_s
            << u"最後のタイムスタンプの更新（2件目）が後から削除されています。"_s;
        QTest::newRow("a token exchanged under them")
            << u"DROP TRIGGER document_history_timestamps_never_change;"
               " UPDATE document_history_timestamps SET token = (SELECT token FROM document_history_timestamps WHERE id = 2)"
               " WHERE id = 1"_s
            << u"タイムスタンプの更新（1件目）を検証できません：刻印された値が記録の値と一致しません"_s;
    }

    void renewalsCarryTheEvidence()
    {
        QFETCH(QString, tampering);
        QFETCH(QString, finding);
        LocalTimeStampAuthority::configure(authority->url(u"/expiring"_s), authority->caFile(), 10, 0);
        stamp();
        registerSample(u"b.pdf"_s);
        stamp();
        QTest::qWait(1100); // the next certificate ends a second later
        const time_stamp_protocol::Token first = awaitTask(HistoryTimestampService::renew());
        LocalTimeStampAuthority::configure(authority->url(), authority->caFile(), 10, 0);
        const time_stamp_protocol::Token second = awaitTask(HistoryTimestampService::renew());
        QVERIFY(second.chainExpires > QDateTime::currentDateTimeUtc().addYears(5));
        QVERIFY2(failureOf([] { awaitTask(HistoryTimestampService::renew()); }).contains(u"更新しても証拠は延びません"_s),
                 "a renewal that ends no later than the one it renews");
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTimeUtc() > first.chainExpires.addSecs(1), 10000);

        if (!tampering.isEmpty())
            runOnMain(tampering.toStdString());
        const HistoryCheck check = DocumentHistoryService().check();
        if (finding.isEmpty()) {
            QVERIFY2(check.intact(), qPrintable(reportOf(check)));
            QCOMPARE(check.renewals, 2);
            QVERIFY2(!check.notes.join(u'\n').contains(u"延ばしていません"_s) && !check.notes.join(u'\n').contains(u"の期限（"_s),
                     qPrintable(check.notes.join(u'\n')));
        } else {
            QVERIFY2(check.findings.contains(finding), qPrintable(reportOf(check)));
        }
    }

    // A time stamp taken when a certificate the evidence rests on ends within renewDaysBefore
    // renews the evidence by itself.
    void aTimeStampRenewsWhatIsAboutToEnd()
    {
        LocalTimeStampAuthority::configure(authority->url(u"/expiring"_s), authority->caFile(), 10, 0);
        QVERIFY(!stamp().renewal);
        LocalTimeStampAuthority::configure(authority->url(), authority->caFile());
        registerSample(u"b.pdf"_s);
        const TakenTimestamp taken = stamp();
        QVERIFY2(taken.renewal && taken.renewalProblem.isEmpty(), qPrintable(taken.renewalProblem));
        QVERIFY(!stamp().renewal); // the renewal lasts ten years
        const HistoryCheck check = DocumentHistoryService().check();
        QVERIFY2(check.intact(), qPrintable(reportOf(check)));
        QCOMPARE(check.timestamps, 3);
        QCOMPARE(check.renewals, 1);
    }

    // Tokens are only ever added to: SQLite refuses to change or delete one, and tokens removed
    // behind the program's back (its guards dropped), from the middle or at the end, are found.
    void removedTokensAreFound_data()
    {
        QTest::addColumn<QString>("removal");
        QTest::addColumn<QString>("finding");
        QTest::newRow("every one") << u"DELETE FROM document_history_timestamps"_s
                                   << u"最後のタイムスタンプ（1〜3件目）が後から削除されています（残っているタイムスタンプ 0件）。"_s;
        QTest::newRow("the newest") << u"DELETE FROM document_history_timestamps WHERE id = 3"_s
                                    << u"最後のタイムスタンプ（3件目）が後から削除されています（残っているタイムスタンプ 2件）。"_s;
        QTest::newRow("the first") << u"DELETE FROM document_history_timestamps WHERE id = 1"_s
                                   << u"タイムスタンプの1件目がありません。後から削除されています。"_s;
    }

    void removedTokensAreFound()
    {
        QFETCH(QString, removal);
        QFETCH(QString, finding);
        for (const QString &name : { u"b.pdf"_s, u"c.pdf"_s, u"d.pdf"_s }) {
            registerSample(name);
            stamp();
        }
        QVERIFY(DocumentHistoryService().check().intact());
        ConnectionRegistry::instance().closeAll();
        {
            SQLite::Database database(UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString(),
                                      SQLite::OPEN_READWRITE);
            QVERIFY_THROWS_EXCEPTION(SQLite::Exception, database.exec(removal.toStdString()));
            QVERIFY_THROWS_EXCEPTION(SQLite::Exception,
                database.exec("UPDATE document_history_timestamps SET stamped_at = '2020-01-01T00:00:00Z'"));
            database.exec("DROP TRIGGER document_history_timestamps_never_deleted");
            database.exec(removal.toStdString());
        }
        const HistoryCheck check = DocumentHistoryService().check();
        QVERIFY2(check.findings.contains(finding), qPrintable(reportOf(check)));
    }

    // Someone who rewrites an entry and recomputes every chain value after it passes the chain,
    // but not the token taken before.
    void aRewrittenHistoryIsFoundThroughItsToken()
    {
        registerSample(u"b.pdf"_s);
        stamp();
        registerSample(u"c.pdf"_s);
        // Closes the program's own connections first, so that the rewrite below has the database
        // file to itself.
        ConnectionRegistry::instance().closeAll();
        {
            SQLite::Database database(UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString(),
                                      SQLite::OPEN_READWRITE);
            database.exec("DROP TRIGGER document_history_never_changes");
            // The entries are collected before anything is written, so no row is updated while the
            // visit is still reading the table.
            QList<DocumentHistory> entries;
            DocumentHistoryTableProvider().visitAll(database, [&](const DocumentHistory &entry) {
                entries.append(entry);
                return true;
            });
            // Index 1 is entry 2. Its amount has to really change: if nothing were replaced, the
            // recomputed chain would equal the old one and there would be nothing to find.
            entries[1].changes.replace(u"1000"_s, u"100"_s);
            QString previous;
            // Each chain value is computed from the one before it, so the change in entry 2 also
            // alters the values of entries 3 and 4. Entry 1 keeps its value.
            for (DocumentHistory &entry : entries) {
                entry.chain = entry.chainAfter(previous);
                previous = entry.chain;
                SQLite::Statement update(database, "UPDATE document_history SET changes = ?, chain = ? WHERE id = ?");
                update.bind(1, entry.changes.toStdString());
                update.bind(2, entry.chain.toStdString());
                update.bind(3, static_cast<int64_t>(entry.id));
                update.exec();
            }
        }
        const HistoryCheck check = DocumentHistoryService().check();
        // The recomputed chain is consistent in itself and gives no finding. The only one comes
        // from the token, which was taken over the former value of entry 3.
        QCOMPARE(check.findings.size(), 1);
        QVERIFY2(check.findings[0].startsWith(u"訂正・削除履歴の記録 3 は、"_s)
                     && check.findings[0].contains(u"にタイムスタンプを取得したときから変わっています。"_s),
                 qPrintable(reportOf(check)));
    }

    // A kept token that is not what it should be is a finding of the check.
    void aKeptTokenThatDoesNotHoldIsFound_data()
    {
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<QString>("finding");
        QTest::newRow("a token for another entry")
            << u"UPDATE document_history_timestamps SET token = (SELECT token FROM document_history_timestamps WHERE id = 2)"
               " WHERE id = 1"_s
            << false << u"刻印された値が記録の値と一致しません"_s;
        QTest::newRow("not DER") << u"UPDATE document_history_timestamps SET token = x'30820102' WHERE id = 1"_s << false
                                 << u"トークンが DER 形式のタイムスタンプトークンではありません"_s;
        QTest::newRow("from another authority") << QString() << true << u"署名を検証できません"_s;
    }

    void aKeptTokenThatDoesNotHoldIsFound()
    {
        QFETCH(QString, tampering);
        QFETCH(bool, foreign);
        QFETCH(QString, finding);
        stamp();
        registerSample(u"b.pdf"_s);
        stamp();
        // Past the guard that keeps tokens as they were, as someone with an SQLite tool could.
        if (foreign) {
            const QByteArray token = foreignToken(authority->url(u"/other-authority"_s), 2);
            tampering = u"UPDATE document_history_timestamps SET token = x'%1' WHERE id = 1"_s.arg(
                QString::fromLatin1(token.toHex()));
        }
        runOnMain("DROP TRIGGER document_history_timestamps_never_change; " + tampering.toStdString());
        // The CA of the settings has no say in the check.
        LocalTimeStampAuthority::configure(authority->url(), authority->otherCaFile());

        const HistoryCheck check = DocumentHistoryService().check();
        QVERIFY2(!check.intact() && check.findings[0].startsWith(u"タイムスタンプ（"_s)
                     && check.findings[0].contains(u"、記録 2）を検証できません："_s % finding),
                 qPrintable(reportOf(check)));
    }

    // An authority that refuses, answers nonsense or another request, signs under another CA, is
    // down or never answers: a clear message, and nothing is kept.
    void aFailingAuthorityKeepsNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("otherCa");
        QTest::addColumn<QString>("message");
        QTest::newRow("rejection") << u"/reject"_s << false << u"要求が受け付けられませんでした（rejection）"_s;
        QTest::newRow("not a reply") << u"/garbage"_s << false << u"応答が RFC 3161 の形式ではありません"_s;
        QTest::newRow("another request") << u"/other-request"_s << false << u"応答がこの要求に答えたものではありません"_s;
        QTest::newRow("another CA") << u"/"_s << true << u"応答を受け入れられません：署名を検証できません"_s;
        QTest::newRow("down") << u"down"_s << false << u"タイムスタンプ局に接続できません（127.0.0.1："_s;
        QTest::newRow("never answers") << u"/hang"_s << false << u"タイムスタンプ局から 1 秒以内に応答がありません"_s;
        // A byte every 0.2 s is never silence, yet the whole exchange has one deadline.
        QTest::newRow("trickles") << u"/trickle"_s << false << u"タイムスタンプ局から 1 秒以内に応答がありません"_s;
        QTest::newRow("too large") << u"/huge"_s << false << u"タイムスタンプ局の応答が大きすぎます（127.0.0.1）"_s;
    }

    void aFailingAuthorityKeepsNothing()
    {
        QFETCH(QString, path);
        QFETCH(bool, otherCa);
        QFETCH(QString, message);
        // The word "down" has no leading slash and is no path: it selects a port without a
        // listener in place of the authority's own address.
        const QString url = path == u"down"_s ? u"http://127.0.0.1:%1/"_s.arg(closedPort()) : authority->url(path);
        // The last argument limits the wait to one second, which keeps the "never answers" row
        // short and is the figure its message names.
        LocalTimeStampAuthority::configure(url, otherCa ? authority->otherCaFile() : authority->caFile(), 1);
        try {
            stamp();
            // QFAIL records the failure and leaves the function, so the count below is reached
            // only after an exception.
            QFAIL("a token was kept");
        } catch (const std::exception &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
        }
        QCOMPARE(queryInteger(u"SELECT count(*) FROM document_history_timestamps"_s), 0);
    }
};

QTEST_GUILESS_MAIN(TestHistoryTimestamps)
#include "tst_history_timestamps.moc"
