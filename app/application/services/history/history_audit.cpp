/*
 * Audits the change history and gathers what is wrong as findings and what is merely worth knowing
 * as notes. A full run follows the chain through the entries and then verifies timestamps,
 * authorities and renewals; a structure run compares counts and ids instead. Removed rows show as
 * gaps in the ids, or as a last id below the last one issued. The order of the full run matters:
 * walkEntries collects the authority entries that checkAuthorities compares, and verifying the
 * tokens collects the expiry times that checkRenewals needs.
 */
#include "history_audit.h"

#include "renewal_message.h"
#include "time_stamp_trust.h"
#include "timestamp_settings.h"
#include "infrastructure/database/tables/document_history_content.h"
#include "infrastructure/database/tables/document_history_table_provider.h"
#include "infrastructure/database/tables/history_timestamps_table_provider.h"
#include "infrastructure/database/tables/table_access.h"
#include "infrastructure/database/tables/time_stamp_authorities_table_provider.h"
#include "infrastructure/database/tables/time_stamp_renewals_table_provider.h"
#include "infrastructure/timestamp/time_stamp_protocol.h"

#include <SQLiteCpp/Transaction.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// A broken history can break at every entry; the first ones say what happened.
constexpr qsizetype findingsShown = 20;

// Groups digits in the Japanese manner, so 12345 becomes 12,345.
QString number(qint64 value)
{
    return QLocale(QLocale::Japanese).toString(value);
}

// Both ends are included: 5 and 5 name one entry, 5 and 7 a range of three.
QString idRange(qint64 first, qint64 last)
{
    return first == last ? u"記録 %1"_s.arg(first) : u"記録 %1〜%2"_s.arg(first).arg(last);
}

// The same for timestamps, renewals and authorities, which are counted by position.
QString tokenRange(qint64 first, qint64 last)
{
    return first == last ? u"%1件目"_s.arg(first) : u"%1〜%2件目"_s.arg(first).arg(last);
}

// Holds the state of a single audit. It keeps a reference to the database, which must outlive it.
class Audit
{
public:
    Audit(SQLite::Database &database, HistoryAudit::Depth depth)
        : m_database(database)
        , m_depth(depth)
    {
    }

    HistoryCheck run()
    {
        // One read transaction around the whole audit lets its queries see the same state even
        // while another connection writes. It is never committed, as there is nothing to write.
        SQLite::Transaction reading(m_database, SQLite::TransactionBehavior::DEFERRED);
        // Without the table none of the later queries could run, so the audit ends here.
        if (!table_access::tableExists(m_database, u"document_history"_s)) {
            m_result.findings.append(u"訂正・削除履歴の表がありません。表ごと削除されています。"_s);
            return m_result;
        }
        m_storeId = m_history.storeId(m_database);
        // A missing store id does not end the audit; checkFirst then leaves out its comparison of
        // ids.
        if (!m_storeId)
            m_result.findings.append(u"訂正・削除履歴の始まりの記録（保存データID）がありません。後から削除されています。"_s);
        if (m_depth == HistoryAudit::Depth::full) {
            walkEntries();
            checkTimestamps();
        } else {
            countEntries();
        }
        checkDocuments();
        // Added directly, since find would count this line as hidden too. With 25 findings, 20 are
        // shown and this line speaks of 5 more.
        if (m_hidden > 0)
            m_result.findings.append(u"ほかに %1件の異常があります。"_s.arg(number(m_hidden)));
        return m_result;
    }

private:
    // Keeps the first findings up to the limit and only counts the rest.
    void find(const QString &finding)
    {
        if (m_result.findings.size() < findingsShown)
            m_result.findings.append(finding);
        else
            ++m_hidden;
    }

    void checkFirst(const std::optional<DocumentHistory> &first)
    {
        if (!first) {
            find(u"訂正・削除履歴に記録が1件もありません。すべて後から削除されています。"_s);
            return;
        }
        // A history opens with a beginning entry, so another kind in first place means that what
        // stood before it is gone. Its content is then not read as that of a beginning.
        if (first->kind != history_kind::beginning) {
            find(u"訂正・削除履歴の最初の記録（記録 %1）が始まりの記録ではありません。それより前の記録が後から削除されています。"_s
                     .arg(first->id));
            return;
        }
        // Text that is not a JSON object yields an empty object, so store_id reads as an empty
        // string and does not match a real id.
        const QJsonObject beginning = QJsonDocument::fromJson(first->changes.toUtf8()).object();
        if (m_storeId && beginning.value(u"store_id"_s).toString() != *m_storeId)
            find(u"訂正・削除履歴の始まりの記録が、この保存データのものではありません。"_s);
        // Damage that was known when the history was carried over is reported at each audit, so
        // carrying over does not hide it. Without carried_over the object is empty and both tests
        // stay silent.
        const QJsonObject earlier = beginning.value(u"carried_over"_s).toObject();
        if (const QJsonValue brokenAt = earlier.value(u"broken_at"_s); brokenAt.isDouble())
            find(u"引き継ぐ前の訂正・削除履歴は、記録 %1 で連なりが切れていました（%2 に引き継ぎ）。"_s.arg(brokenAt.toInteger())
                     .arg(first->recordedAt.left(19)));
        if (earlier.value(u"last_removed"_s).toBool())
            find(u"引き継ぐ前の訂正・削除履歴は、最後の記録が削除されていました（%1 に引き継ぎ）。"_s.arg(first->recordedAt.left(19)));
    }

    // With entry 4 followed by entry 7, entries 5 to 6 are reported missing.
    void checkGap(qint64 previousId, qint64 id)
    {
        if (id != previousId + 1)
            find(u"訂正・削除履歴の%1がありません。後から削除されています。"_s.arg(idRange(previousId + 1, id - 1)));
    }

    // Entries cut from the end leave no gap between the remaining ones, so the last id is compared
    // with the last one issued: 8 left and 10 issued means 9 to 10 are gone. m_result.entries must
    // be set before, as the message quotes it.
    void checkEnd(qint64 lastId)
    {
        const qint64 issued = m_history.lastIssuedId(m_database);
        if (issued > lastId)
            find(u"訂正・削除履歴の最後の%1が後から削除されています（残っている記録 %2件）。"_s.arg(idRange(lastId + 1, issued))
                     .arg(number(m_result.entries)));
    }

    void walkEntries()
    {
        std::optional<DocumentHistory> previous;
        m_history.visitAll(m_database, [&](const DocumentHistory &entry) {
            if (!previous)
                checkFirst(entry);
            else
                checkGap(previous->id, entry.id);
            // Computed from the chain value stored in the previous entry, so a single altered
            // entry shows as one break and not as a break at each entry after it. The first entry
            // follows on from an empty chain.
            if (entry.chain != entry.chainAfter(previous ? previous->chain : QString()))
                find(u"訂正・削除履歴の記録 %1（%2、%3）で記録の連なりが切れています。この記録か、その前の記録が後から変更・削除されています。"_s
                         .arg(entry.id)
                         .arg(entry.electricFileId == 0 ? u"保存データ全体"_s : u"文書ID %1"_s.arg(entry.electricFileId))
                         .arg(entry.recordedAt.left(19)));
            // Kept by entry id for checkAuthorities, which runs later.
            if (entry.kind == history_kind::timestampAuthority)
                m_authorityEntries.insert(entry.id, QJsonDocument::fromJson(entry.changes.toUtf8()).object());
            ++m_result.entries;
            previous = entry;
            return true;
        });
        // The visitor was not called at all, so the history is empty.
        if (!previous)
            checkFirst(std::nullopt);
        checkEnd(previous ? previous->id : 0);
    }

    void countEntries()
    {
        const std::optional<DocumentHistory> first = m_history.first(m_database);
        checkFirst(first);
        // Returns before the query below, because max(id) is NULL in an empty table.
        if (!first)
            return checkEnd(0);
        const auto [count, lastId] = table_access::selectOne(
            m_database, u"SELECT count(*), max(id) FROM document_history"_s, {}, [](SQLite::Statement &row) {
                return std::pair(qint64(row.getColumn(0).getInt64()), qint64(row.getColumn(1).getInt64()));
            });
        m_result.entries = count;
        // Ids are unique, so the span from first to last equals the count only without gaps: ids 1
        // to 10 with 9 rows means one is missing. Which one is not known here, so the message
        // names none.
        if (lastId - first->id + 1 != count)
            find(u"訂正・削除履歴の記録の番号に欠けがあります。後から削除されています。"_s);
        checkEnd(lastId);
    }

    // Every token must verify, at its own time, up to the authority the store trusted when it was
    // taken, and stamp the chain value that its entry still holds: a history rewritten before a
    // token, chain values recomputed and all, is found here. None may be missing: ids without a
    // gap, up to the last one issued.
    void checkTimestamps()
    {
        const TimeStampTrust trust = TimeStampTrust::of(m_database);
        HistoryTimestampsTableProvider timestamps;
        const QList<HistoryTimestamp> stamps = timestamps.all(m_database);
        // Needs the ids of the tokens but not their verification, so it can run before the loop.
        checkAuthorities(trust, stamps);
        const QString policy = TimestampSettings().policy();
        qint64 previousId = 0;
        qint64 carryingTheirOwn = 0;
        for (const HistoryTimestamp &stamp : stamps) {
            // Starts from 0, so a missing first token is noticed as well.
            if (stamp.id != previousId + 1)
                find(u"タイムスタンプの%1がありません。後から削除されています。"_s.arg(tokenRange(previousId + 1, stamp.id - 1)));
            previousId = stamp.id;
            const QString label = u"タイムスタンプ（%1件目、記録 %2）"_s.arg(stamp.id).arg(stamp.entryId);
            const time_stamp_protocol::Trust authority = trust.forToken(stamp.id);
            // No authority is recorded for this token, so it is verified with the certificates it
            // carries; the note after the loop tells how many were.
            if (!authority)
                ++carryingTheirOwn;
            const auto verified = time_stamp_protocol::verifyToken(stamp.token, stamp.chain.toUtf8(), authority);
            if (const auto *failure = std::get_if<time_stamp_protocol::Failure>(&verified)) {
                find(label % u"を検証できません："_s % failure->reason);
                // A token that fails is neither counted nor given an expiry time, and
                // checkRenewals passes over it when it looks for the first expiry.
                continue;
            }
            const auto &token = std::get<time_stamp_protocol::Token>(verified);
            m_tokenEnds.insert(stamp.id, token.chainExpires);
            // The token vouches for the chain value in its own row; this compares that value with
            // what the entry holds now.
            if (m_history.chainOf(m_database, stamp.entryId) != stamp.chain)
                find(u"訂正・削除履歴の記録 %1 は、%2 にタイムスタンプを取得したときから変わっています。この記録か、その前の記録が書き換えられています。"_s
                         .arg(stamp.entryId)
                         .arg(token.stampedAt.toString(Qt::ISODate)));
            // Compares points in time and not texts, so a different way of writing the same moment
            // is no finding.
            if (QDateTime::fromString(stamp.stampedAt, Qt::ISODate) != token.stampedAt)
                find(label % u"の時刻の欄（%1）がトークンの時刻（%2）と違います。"_s.arg(stamp.stampedAt,
                                                                                token.stampedAt.toString(Qt::ISODate)));
            // A different policy is a note, given once for the first such token, and left out when
            // no policy is set.
            if (!policy.isEmpty() && token.policy != policy && !m_policyNoted) {
                m_result.notes.append(label % u"のポリシー（%1）は、設定されたポリシー（%2）と違います。"_s.arg(token.policy, policy));
                m_policyNoted = true;
            }
            ++m_result.timestamps;
        }
        if (const qint64 issued = timestamps.lastIssuedId(m_database); issued > previousId)
            find(u"最後のタイムスタンプ（%1）が後から削除されています（残っているタイムスタンプ %2件）。"_s
                     .arg(tokenRange(previousId + 1, issued))
                     .arg(number(m_result.timestamps)));
        // Must come after the loop, which fills m_tokenEnds.
        checkRenewals(trust, stamps);
        if (carryingTheirOwn > 0)
            m_result.notes.append(u"時刻認証局が記録される前に取得したタイムスタンプ %1件は、トークンに含まれる証明書で検証しました"
                                  "（どの局のものかは確かめられません）。次にタイムスタンプを取得すると、その局が記録されます。"_s
                                      .arg(number(carryingTheirOwn)));
    }

    // Each renewal stamps every token up to the one it names and the renewal before it (each one
    // the previous row), verifies at its own time with the authority of that token, and none was
    // removed. A renewal taken after a certificate of what it covers had ended carries that part no
    // further: said, as it is no tampering.
    void checkRenewals(const TimeStampTrust &trust, const QList<HistoryTimestamp> &stamps)
    {
        qint64 previousId = 0;
        qint64 previousTokenId = 0;
        QByteArray previousToken;
        QDateTime previousEnds;
        for (const TimeStampRenewal &renewal : TimeStampRenewalsTableProvider().all(m_database)) {
            if (renewal.id != previousId + 1)
                find(u"タイムスタンプの更新の%1がありません。後から削除されています。"_s.arg(tokenRange(previousId + 1, renewal.id - 1)));
            const QString label = u"タイムスタンプの更新（%1件目）"_s.arg(renewal.id);
            QList<QByteArray> covered;
            // Tokens up to previousTokenId are already carried by the previous renewal, so its
            // expiry stands for them. If renewal 1 reaches token 3 and renewal 2 token 5, the
            // earliest among renewal 1 and tokens 4 and 5 counts.
            QDateTime coveredEnds = previousEnds; // the first end among what this renewal carries on
            // Stopping at the first higher id relies on the tokens being in ascending order of id.
            for (const HistoryTimestamp &stamp : stamps) {
                if (stamp.id > renewal.tokenId)
                    break;
                covered.append(stamp.token);
                const QDateTime ends = m_tokenEnds.value(stamp.id);
                if (stamp.id > previousTokenId && ends.isValid() && (!coveredEnds.isValid() || ends < coveredEnds))
                    coveredEnds = ends;
            }
            // Token ids run from 1 without gaps, so a renewal up to token 5 must cover five
            // tokens; with fewer, the stamped message cannot be rebuilt. The first renewal names 0
            // as the one before it. An equal tokenId is allowed, as a renewal may cover no new
            // token.
            if (renewal.renewalId != previousId || renewal.tokenId < previousTokenId
                || qint64(covered.size()) != renewal.tokenId) {
                find(label % u"が、その前の更新とタイムスタンプ（1〜%1件目）を引き継いでいません。"_s.arg(renewal.tokenId));
            } else {
                // The message is rebuilt from the stored tokens and the previous renewal, so a
                // change in one of them makes the verification fail.
                const auto verified = time_stamp_protocol::verifyToken(
                    renewal.token, renewalMessage(covered, previousToken), trust.forToken(renewal.tokenId));
                if (const auto *failure = std::get_if<time_stamp_protocol::Failure>(&verified)) {
                    find(label % u"を検証できません："_s % failure->reason);
                } else {
                    const auto &token = std::get<time_stamp_protocol::Token>(verified);
                    if (coveredEnds.isValid() && token.stampedAt > coveredEnds)
                        m_result.notes.append(label % u"は、更新したタイムスタンプの証明書の期限（%1）の後に取得されたため、"
                                                      "その証拠を延ばしていません。"_s.arg(coveredEnds.toLocalTime().toString(
                                                          u"yyyy-MM-dd HH:mm"_s)));
                    previousEnds = token.chainExpires;
                    ++m_result.renewals;
                }
            }
            // Moved on even after a failure, so that one bad renewal does not make the next one
            // look like a gap.
            previousId = renewal.id;
            previousTokenId = renewal.tokenId;
            previousToken = renewal.token;
        }
        if (const qint64 issued = TimeStampRenewalsTableProvider().lastIssuedId(m_database); issued > previousId)
            find(u"最後のタイムスタンプの更新（%1）が後から削除されています。"_s.arg(tokenRange(previousId + 1, issued)));
    }

    // Each authority the store trusts is the one its history entry recorded (the fingerprint of its
    // certificates, the token it began with), and none was removed: neither its row nor its entry.
    void checkAuthorities(const TimeStampTrust &trust, const QList<HistoryTimestamp> &stamps)
    {
        QSet<qint64> tokenIds;
        for (const HistoryTimestamp &stamp : stamps)
            tokenIds.insert(stamp.id);
        qint64 previousId = 0;
        qint64 previousFirstToken = 0;
        for (const TimeStampAuthorityRecord &authority : trust.records()) {
            if (authority.id != previousId + 1)
                find(u"時刻認証局の記録の%1がありません。後から削除されています。"_s.arg(tokenRange(previousId + 1, authority.id - 1)));
            previousId = authority.id;
            const QString label = u"時刻認証局の記録（%1件目）"_s.arg(authority.id);
            // The fingerprint is computed anew from the stored certificates, with an empty set
            // standing in for ones that cannot be read. A row without certificates is reported
            // even if its fingerprint happens to match.
            if (time_stamp_protocol::fingerprint(TimeStampTrust::trustOf(authority).value_or(time_stamp_protocol::Certificates()))
                    != authority.fingerprint
                || authority.certificates.isEmpty())
                find(label % u"の証明書が、記録された指紋と一致しません。後から書き換えられています。"_s);
            // The row is compared with a second witness, its entry in the chained history, so
            // changing the certificates and the fingerprint together still shows.
            const auto recorded = m_authorityEntries.constFind(authority.entryId);
            if (recorded == m_authorityEntries.cend())
                find(label % u"を記した訂正・削除履歴の記録 %1 がありません。"_s.arg(authority.entryId));
            else if (recorded->value(u"fingerprint"_s).toString() != authority.fingerprint
                     || recorded->value(u"first_token_id"_s).toInteger() != authority.firstTokenId)
                find(label % u"が、訂正・削除履歴の記録 %1 に記されたものと違います。後から書き換えられています。"_s.arg(authority.entryId));
            // Each authority must begin at a later token than the one before it, and that token
            // must still exist.
            if (authority.firstTokenId <= previousFirstToken)
                find(label % u"の始まりのタイムスタンプ（%1件目）が、その前の局より前です。"_s.arg(authority.firstTokenId));
            else if (!tokenIds.contains(authority.firstTokenId))
                find(label % u"の始まりのタイムスタンプ（%1件目）がありません。後から削除されています。"_s.arg(authority.firstTokenId));
            previousFirstToken = authority.firstTokenId;
        }
        if (const qint64 issued = TimeStampAuthoritiesTableProvider().lastIssuedId(m_database); issued > previousId)
            find(u"最後の時刻認証局の記録（%1）が後から削除されています。"_s.arg(tokenRange(previousId + 1, issued)));
        // The opposite direction: an authority named in the history must still have its row. The
        // hash has no fixed order, so these findings may come in any order.
        QSet<qint64> kept;
        for (const TimeStampAuthorityRecord &authority : trust.records())
            kept.insert(authority.entryId);
        for (auto entry = m_authorityEntries.cbegin(); entry != m_authorityEntries.cend(); ++entry) {
            if (!kept.contains(entry.key()))
                find(u"訂正・削除履歴の記録 %1 に記された時刻認証局の証明書がありません。後から削除されています。"_s.arg(entry.key()));
        }
    }

    // Runs at both depths and finds documents whose entries are missing altogether, which the ids
    // alone do not tie to a document.
    void checkDocuments()
    {
        const QList<qint64> documents = m_history.electricFilesWithoutHistory(m_database);
        for (const qint64 id : documents)
            find(u"文書ID %1 の訂正・削除履歴がありません。後から削除されています。"_s.arg(id));
    }

    SQLite::Database &m_database;
    HistoryAudit::Depth m_depth;
    QHash<qint64, QJsonObject> m_authorityEntries; // the history's records of authorities, by entry id
    QHash<qint64, QDateTime> m_tokenEnds; // when the certificates of each verified token end
    bool m_policyNoted = false;
    DocumentHistoryTableProvider m_history;
    std::optional<QString> m_storeId;
    HistoryCheck m_result;
    // Findings beyond the limit, reported as a number at the end of run.
    qint64 m_hidden = 0;
};

} // namespace

QString HistoryCheck::report() const
{
    // Gives the findings one to a line; the notes are not part of this text.
    if (!intact())
        return findings.join(u'\n');
    return u"訂正・削除履歴の記録 %1件はすべて記録されたときのままです。"_s.arg(number(entries));
}

HistoryCheck HistoryAudit::run(SQLite::Database &database, Depth depth)
{
    // A fresh Audit for each call, so no counts or collected entries carry over from an earlier
    // one.
    return Audit(database, depth).run();
}

} // namespace hozonix
