/*
 * Takes time stamp tokens over the newest history entry, renews them before their certificates
 * end, and reports on the authority and the newest token. The tasks that ask the authority work in
 * three steps: read the state in one transaction, wait for the reply with no transaction open,
 * then store in a second transaction that first checks that the state read has not moved on. Both
 * stamp and changeAuthority run through take, which differs by the AuthorityChoice it gets; renew
 * and the automatic renewal in take share renewNewest. The remaining methods are synchronous and
 * open the database themselves.
 */
#include "history_timestamp_service.h"

#include "renewal_message.h"
#include "time_stamp_trust.h"
#include "timestamp_settings.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "infrastructure/database/tables/document_history_content.h"
#include "infrastructure/timestamp/time_stamp_authority.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"

#include <SQLiteCpp/Transaction.h>

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

enum class AuthorityChoice {
    kept, // the one the store trusts; recorded from the settings at the first token
    changed, // trusted anew from the settings
};

// What take() needs to know before it asks the authority, read in one transaction so that the
// three values agree.
struct Recorded
{
    std::optional<DocumentHistory> newest;
    TimeStampTrust trust;
    bool authorityInHistory = false;
};

bool authorityEverRecorded(DocumentHistoryTableProvider &history, SQLite::Database &connection)
{
    bool found = false;
    // One match is enough, so the visitor returns false to end the visit.
    history.visitMatching(connection, HistoryFilter {.kind = history_kind::timestampAuthority},
                          [&](const DocumentHistory &) {
                              found = true;
                              return false;
                          });
    return found;
}

QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// What a new authority is trusted up to: the CA of the settings, or the token's own certificates.
time_stamp_protocol::Trust trustFromSettings(const TimestampSettings &settings)
{
    // Without a CA file no certificates are given, and the token is held against those it carries.
    if (settings.caFile().isEmpty())
        return std::nullopt;
    return time_stamp_protocol::certificatesInFile(settings.caFile());
}

QList<QByteArray> tokensOf(const QList<HistoryTimestamp> &stamps)
{
    QList<QByteArray> tokens;
    for (const HistoryTimestamp &stamp : stamps)
        tokens.append(stamp.token);
    return tokens;
}

// When the first certificate the evidence rests on ends: the newest renewal's, and those of the
// tokens taken since (the oldest of them and the newest, as certificates follow one another).
// Nothing before the first token, or when none of them verifies.
std::optional<QDateTime> evidenceEnds(SQLite::Database &connection, const QList<HistoryTimestamp> &stamps)
{
    if (stamps.isEmpty())
        return std::nullopt;
    // Stamps, renewals and authorities must come from the same state, so the caller holds a
    // transaction around this and its own reading of the stamps.
    const TimeStampTrust trust = TimeStampTrust::of(connection);
    const QList<TimeStampRenewal> renewals = TimeStampRenewalsTableProvider().all(connection);
    std::optional<QDateTime> ends;
    // Keeps the earliest end seen. A token that does not verify, or whose chain gives no valid
    // end, is passed over: with ends of 2031 and 2029 and a third token that fails, the result is
    // 2029.
    const auto consider = [&](const QByteArray &token, const QByteArray &message, qint64 tokenId) {
        const auto verified = time_stamp_protocol::verifyToken(token, message, trust.forToken(tokenId));
        if (const auto *evidence = std::get_if<time_stamp_protocol::Token>(&verified);
            evidence && evidence->chainExpires.isValid() && (!ends || evidence->chainExpires < *ends))
            ends = evidence->chainExpires;
    };
    // The highest token id the newest renewal covers; 0 without renewals, so that the search below
    // starts at the oldest token.
    qint64 coveredUpTo = 0;
    if (!renewals.isEmpty()) {
        const TimeStampRenewal &renewal = renewals.constLast();
        // The newest renewal was made over the one before it, so that one's token is needed to
        // rebuild the message; the first renewal had none and gets empty bytes.
        const QByteArray previous = renewals.size() > 1 ? renewals.at(renewals.size() - 2).token : QByteArray();
        QList<HistoryTimestamp> covered = stamps;
        // Tokens taken after the renewal were not in its message, and leaving them in would change
        // the digest and make a good renewal fail. With tokens 1 to 5 and a renewal up to 3, the
        // message is rebuilt from 1, 2 and 3, and the tokens considered below are 4 and 5.
        covered.removeIf([&](const HistoryTimestamp &stamp) { return stamp.id > renewal.tokenId; });
        consider(renewal.token, renewalMessage(tokensOf(covered), previous), renewal.tokenId);
        coveredUpTo = renewal.tokenId;
    }
    // Depends on the stamps being in rising order of id, as the first match is taken for the
    // oldest one not covered.
    const auto firstUncovered = std::find_if(stamps.cbegin(), stamps.cend(),
                                             [&](const HistoryTimestamp &stamp) { return stamp.id > coveredUpTo; });
    if (firstUncovered != stamps.cend()) {
        consider(firstUncovered->token, firstUncovered->chain.toUtf8(), firstUncovered->id);
        // When only one token is uncovered it is both first and newest, and is not verified a
        // second time.
        if (const HistoryTimestamp &newest = stamps.constLast(); newest.id != firstUncovered->id)
            consider(newest.token, newest.chain.toUtf8(), newest.id);
    }
    return ends;
}

// What a renewal is built on, and what it is compared with before it is stored.
struct RenewalBasis
{
    QList<HistoryTimestamp> stamps;
    std::optional<TimeStampRenewal> previous;
    TimeStampTrust trust;
    std::optional<QDateTime> evidenceEnds;
};

RenewalBasis renewalBasis()
{
    HozonixDatabaseProvider database;
    SQLite::Database &connection = database.database()->database();
    // One transaction around the reads, so a token stored by another connection in between cannot
    // appear in one of them and be absent from another.
    SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::DEFERRED);
    RenewalBasis basis {database.historyTimestamps.all(connection), database.timeStampRenewals.newest(connection),
                        TimeStampTrust::of(connection), {}};
    basis.evidenceEnds = evidenceEnds(connection, basis.stamps);
    return basis;
}

// The arguments are taken by value because the coroutine goes on using them after it has been
// suspended, when a caller's temporaries may be gone.
QCoro::Task<time_stamp_protocol::Token> renewNewest(QUrl url, QString policy, std::chrono::milliseconds limit)
{
    auto reading = DataRunner::run([] { return renewalBasis(); });
    const RenewalBasis basis = co_await std::move(reading);
    if (basis.stamps.isEmpty())
        throw runtimeError(u"タイムスタンプがまだないため、更新できません。"_s);
    const TimeStampAuthorityRecord *current = basis.trust.current();
    if (!current)
        throw runtimeError(u"時刻認証局がまだ記録されていません。先にタイムスタンプを取得してください。"_s);

    // Must be put together as evidenceEnds rebuilds it, with the same tokens, order and previous
    // renewal; otherwise the stored renewal would not verify later.
    const QByteArray message = renewalMessage(tokensOf(basis.stamps), basis.previous ? basis.previous->token : QByteArray());
    const time_stamp_protocol::Request request = time_stamp_protocol::request(message, policy);
    auto posting = TimeStampAuthority::post(url, request.der, limit);
    const QByteArray reply = co_await std::move(posting);
    // The reply is held against the authority recorded in the store, not against the CA of the
    // settings, so a renewal cannot bring in a different authority.
    const auto accepted = time_stamp_protocol::acceptReply(reply, request, TimeStampTrust::trustOf(*current));
    if (const auto *failure = std::get_if<time_stamp_protocol::Failure>(&accepted))
        throw runtimeError(u"タイムスタンプ局（%1）の応答を受け入れられません：%2"_s.arg(url.host(), failure->reason));
    const auto &token = std::get<time_stamp_protocol::Token>(accepted);
    // An equal end is refused too: if the evidence ends on 2030-05-01 and the new token's chain
    // ends at the same moment, nothing is gained. When no end is known there is nothing to compare
    // and this test is passed over.
    if (basis.evidenceEnds && token.chainExpires <= *basis.evidenceEnds)
        throw runtimeError(u"タイムスタンプ局（%1）の証明書の期限（%2）が、いまのタイムスタンプの証明書の期限（%3）より後ではないため、"
                           "更新しても証拠は延びません。局が新しい証明書に切り替えてから更新するか、「時刻認証局の変更」で"
                           "別の局に替えてください。"_s.arg(url.host(), token.chainExpires.toLocalTime().toString(u"yyyy-MM-dd"_s),
                                                    basis.evidenceEnds->toLocalTime().toString(u"yyyy-MM-dd"_s)));

    // The token id says how far the renewal reaches and the renewal id which one it follows, 0 for
    // none. The storing step compares both with the database. The address is kept without its user
    // name and password.
    const TimeStampRenewal renewal {0, basis.stamps.constLast().id, basis.previous ? basis.previous->id : 0,
                                    url.toString(QUrl::RemoveUserInfo), token.stampedAt.toString(Qt::ISODate), token.der};
    auto storing = DataRunner::run([renewal] {
        HozonixDatabaseProvider database;
        SQLite::Database &connection = database.database()->database();
        // IMMEDIATE takes the write lock at the start, so no other connection can store a token or
        // renewal between the comparison below and the insert.
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        // A token or renewal kept meanwhile (another window or command) is not covered by this one.
        const std::optional<HistoryTimestamp> newestToken = database.historyTimestamps.newest(connection);
        const std::optional<TimeStampRenewal> newestRenewal = database.timeStampRenewals.newest(connection);
        // If the basis had token 8 and renewal 2, and token 9 is there now, the message lacks
        // token 9 and the renewal is dropped. The exception leaves the transaction uncommitted,
        // which rolls it back.
        if (!newestToken || newestToken->id != renewal.tokenId
            || (newestRenewal ? newestRenewal->id : 0) != renewal.renewalId)
            throw runtimeError(u"更新を待つ間に別のタイムスタンプか更新が保存されたため、この更新は保存していません。"
                               "もう一度更新してください。"_s);
        database.timeStampRenewals.insert(connection, renewal);
        transaction.commit();
    });
    co_await std::move(storing);
    qCInfo(lcService).noquote() << u"HistoryTimestampService: token"_s << renewal.tokenId << u"renewed at"_s
                                << renewal.stampedAt << u"by"_s << url.host();
    co_return token;
}

// Whether a certificate the evidence rests on ends within the settings' days.
QCoro::Task<bool> renewalDue(int days)
{
    auto reading = DataRunner::run([] { return renewalBasis().evidenceEnds; });
    const std::optional<QDateTime> ends = co_await std::move(reading);
    // An end that has already passed counts as due as well; without a known end nothing is due.
    // With 30 days, an end 20 days from now is due and one 40 days from now is not.
    co_return ends && *ends <= QDateTime::currentDateTimeUtc().addDays(days);
}

QUrl configuredUrl(const TimestampSettings &settings)
{
    // A missing address and one that cannot be used are reported apart, so that the user knows
    // which to correct.
    if (!settings.configured())
        throw runtimeError(u"タイムスタンプ局が設定されていません（settings.ini の [timestamp] url）。"_s);
    const QUrl url = settings.url();
    if (url.isEmpty())
        throw runtimeError(u"settings.ini の [timestamp] url が http または https のアドレスではありません。"_s);
    return url;
}

// Takes a token for the newest entry and stores it, together with its authority when that is new.
// Everything up to the commit raises on failure and leaves the store unchanged; what follows the
// commit concerns only the renewal. The entry stamped is the one read at the start: entries added
// during the wait do not spoil the token, since it is kept with the chain value it was made for.
QCoro::Task<TakenTimestamp> take(AuthorityChoice choice)
{
    const TimestampSettings settings;
    const QUrl url = configuredUrl(settings);

    auto reading = DataRunner::run([] {
        HozonixDatabaseProvider database;
        SQLite::Database &connection = database.database()->database();
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::DEFERRED);
        return Recorded {database.history.newest(connection), TimeStampTrust::of(connection),
                         authorityEverRecorded(database.history, connection)};
    });
    const Recorded recorded = co_await std::move(reading);
    if (!recorded.newest)
        throw runtimeError(u"訂正・削除履歴に記録がないため、タイムスタンプを取得できません。"_s);
    const std::optional<DocumentHistory> &newest = recorded.newest;
    const TimeStampAuthorityRecord *current = recorded.trust.current();
    // The store's record of its authority is never made again behind the user's back.
    if (!current && recorded.authorityInHistory && choice == AuthorityChoice::kept)
        throw runtimeError(u"訂正・削除履歴には時刻認証局が記録されていますが、その証明書が保存データにありません。後から削除された"
                           "おそれがあります。「履歴の検証」で確かめてください。"_s);
    // A store without an authority gets one recorded with its first token, even when the choice is
    // to keep.
    const bool recordsAuthority = choice == AuthorityChoice::changed || !current;
    // The settings' CA counts only when an authority is being recorded. Otherwise the stored
    // certificates decide, so editing the settings does not change whom the store trusts.
    const time_stamp_protocol::Trust trust = recordsAuthority ? trustFromSettings(settings) : TimeStampTrust::trustOf(*current);

    // The message is the entry's chain value as its hex text.
    const time_stamp_protocol::Request request = time_stamp_protocol::request(newest->chain.toUtf8(), settings.policy());
    auto posting = TimeStampAuthority::post(url, request.der, settings.timeLimit());
    const QByteArray reply = co_await std::move(posting);
    const auto accepted = time_stamp_protocol::acceptReply(reply, request, trust);
    if (const auto *failure = std::get_if<time_stamp_protocol::Failure>(&accepted)) {
        // `current` is set in this branch, because recordsAuthority is true whenever it is null.
        // Only here can a changed authority be the cause, so only this text points to changing it.
        if (!recordsAuthority)
            throw runtimeError(u"タイムスタンプ局（%1）の応答を受け入れられません：%2\n\nこの保存データが信頼している時刻認証局"
                               "（%3）の証明書で検証できませんでした。タイムスタンプ局を変えたときは、「時刻認証局の変更」を"
                               "実行してください。"_s.arg(url.host(), failure->reason, TimeStampTrust::signerOf(*current)));
        throw runtimeError(u"タイムスタンプ局（%1）の応答を受け入れられません：%2"_s.arg(url.host(), failure->reason));
    }
    const auto &token = std::get<time_stamp_protocol::Token>(accepted);
    // The chain is what gets stored and what later tokens are checked against; without one there
    // would be nothing to pin.
    if (recordsAuthority && token.chain.isEmpty())
        throw runtimeError(u"タイムスタンプ局（%1）の証明書の連なりを確かめられません。"_s.arg(url.host()));

    // The id stays 0 until the insert below returns the real one.
    TakenTimestamp taken {{0, newest->id, newest->chain, url.toString(QUrl::RemoveUserInfo),
                           token.stampedAt.toString(Qt::ISODate), token.der},
                          token, recordsAuthority};
    // 0 stands for no authority, so an authority recorded during the wait is noticed as well as
    // one that was replaced.
    const qint64 trustedId = current ? current->id : 0;
    // The job works on copies. `current` points into `recorded`, so only whether it was set is
    // passed on. The lambda is mutable because it fills in the id of its own copy of `taken`,
    // which it then returns.
    auto storing = DataRunner::run([taken, choice, current = current != nullptr, trustedId]() mutable {
        HozonixDatabaseProvider database;
        SQLite::Database &connection = database.database()->database();
        // Holds the write lock from here to the commit, so the authority compared below is still
        // the one in force when the token is stored.
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        // Another window or command may have changed the authority while this one waited for its
        // answer: the token was checked against the authority of then, so it is not kept.
        const TimeStampTrust trustNow = TimeStampTrust::of(connection);
        const TimeStampAuthorityRecord *now = trustNow.current();
        if ((now ? now->id : 0) != trustedId)
            throw runtimeError(u"タイムスタンプを待つ間に時刻認証局が記録・変更されたため、このタイムスタンプは保存していません。"
                               "もう一度取得してください。"_s);
        // The order matters: the history entry names the token's id, and the authority record
        // needs both that id and the entry's. One commit covers the three, so a token is not left
        // without its authority, nor an authority without its entry.
        taken.kept.id = database.historyTimestamps.insert(connection, taken.kept);
        if (taken.authorityRecorded) {
            const QString fingerprint = time_stamp_protocol::fingerprint(taken.token.chain);
            // This entry comes after the one just stamped, so the token does not cover it; a later
            // token does. "changed" is true only if an authority was there to replace: changing
            // the authority of a store that has none records it as a first one.
            const DocumentHistory entry = database.history.append(
                connection, 0, history_kind::timestampAuthority,
                compactJson({{u"fingerprint"_s, fingerprint},
                             {u"signer"_s, taken.token.signer},
                             {u"authority"_s, taken.kept.authority},
                             {u"first_token_id"_s, taken.kept.id},
                             {u"changed"_s, choice == AuthorityChoice::changed && current}}));
            database.timeStampAuthorities.insert(connection, {0, entry.id, taken.kept.id,
                                                              time_stamp_protocol::concatenated(taken.token.chain),
                                                              fingerprint});
        }
        transaction.commit();
        return taken;
    });
    taken = co_await std::move(storing);
    qCInfo(lcService).noquote() << u"HistoryTimestampService: entry"_s << taken.kept.entryId << u"stamped at"_s
                                << taken.kept.stampedAt << u"by"_s << url.host()
                                << (taken.authorityRecorded ? u"(authority recorded)"_s : QString());
    // Runs after the commit, so the check for an approaching end already includes the token just
    // stored. A change of authority does not renew by itself.
    if (choice == AuthorityChoice::kept) {
        auto checking = renewalDue(settings.renewalDays());
        if (co_await std::move(checking)) {
            // The new token is already stored, so a failed renewal must not make the whole call
            // fail. Its reason goes back in renewalProblem beside the token.
            try {
                auto renewing = renewNewest(url, settings.policy(), settings.timeLimit());
                taken.renewal = co_await std::move(renewing);
            } catch (const std::exception &error) {
                taken.renewalProblem = errorText(error);
                qCWarning(lcService).noquote() << u"HistoryTimestampService: no renewal: "_s % taken.renewalProblem;
            }
        }
    }
    co_return taken;
}

} // namespace

QCoro::Task<TakenTimestamp> HistoryTimestampService::stamp()
{
    return take(AuthorityChoice::kept);
}

QCoro::Task<TakenTimestamp> HistoryTimestampService::changeAuthority()
{
    return take(AuthorityChoice::changed);
}

// Renews whenever it is asked to, without the test of days that take() makes first; renewNewest
// still refuses a token that would not extend the evidence.
QCoro::Task<time_stamp_protocol::Token> HistoryTimestampService::renew()
{
    const TimestampSettings settings;
    return renewNewest(configuredUrl(settings), settings.policy(), settings.timeLimit());
}

void HistoryTimestampService::recordAccreditation(const QString &serviceName)
{
    // Trims the name and joins runs of white space into one space, so a name of blanks alone is
    // refused as empty.
    const QString name = serviceName.simplified();
    if (name.isEmpty())
        throw runtimeError(u"認定を受けたサービスの名前を入力してください。"_s);
    HozonixDatabaseProvider database;
    SQLite::Database &connection = database.database()->database();
    // Keeps the authority from being changed between reading its fingerprint and writing the entry
    // that names it.
    SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
    const TimeStampTrust trust = TimeStampTrust::of(connection);
    if (!trust.current())
        throw runtimeError(u"時刻認証局がまだ記録されていません。先にタイムスタンプを取得してください。"_s);
    // The fingerprint ties the name to this authority. After a change to another one the entry no
    // longer matches in authority(), and the accreditation has to be recorded again.
    database.history.append(connection, 0, history_kind::timestampAccreditation,
                            compactJson({{u"fingerprint"_s, trust.current()->fingerprint}, {u"service"_s, name}}));
    transaction.commit();
}

// The authority and its accreditation are read in one transaction. accreditedAs stays empty when
// no entry names the current fingerprint.
std::optional<TimestampAuthorityState> HistoryTimestampService::authority()
{
    HozonixDatabaseProvider database;
    SQLite::Database &connection = database.database()->database();
    SQLite::Transaction reading(connection, SQLite::TransactionBehavior::DEFERRED);
    const TimeStampTrust trust = TimeStampTrust::of(connection);
    const TimeStampAuthorityRecord *current = trust.current();
    if (!current)
        return std::nullopt;
    TimestampAuthorityState state {TimeStampTrust::signerOf(*current), current->fingerprint, {}};
    // The newest word on this authority's accreditation holds.
    database.history.visitMatching(connection, HistoryFilter {.kind = history_kind::timestampAccreditation},
                                   [&](const DocumentHistory &entry) {
                                       const QJsonObject said = QJsonDocument::fromJson(entry.changes.toUtf8()).object();
                                       // Entries about other authorities are passed over by
                                       // returning true; the first that matches ends the visit. If
                                       // A was accredited and the store then moved to B, A's entry
                                       // is skipped and B shows no name.
                                       if (said.value(u"fingerprint"_s).toString() != current->fingerprint)
                                           return true;
                                       state.accreditedAs = said.value(u"service"_s).toString();
                                       return false;
                                   });
    return state;
}

std::optional<QString> HistoryTimestampService::renewalReminder()
{
    const std::optional<QDateTime> ends = renewalBasis().evidenceEnds;
    // Silent when no end is known or it lies beyond the settings' days. With 30 days, an end 31
    // days ahead says nothing, while one 30 days ahead or already past goes on to a text.
    if (!ends || *ends > QDateTime::currentDateTimeUtc().addDays(TimestampSettings().renewalDays()))
        return std::nullopt;
    const QString day = ends->toLocalTime().toString(u"yyyy-MM-dd"_s);
    // An end that has passed needs its own text, as a renewal can no longer carry the evidence
    // over it. The comparison is made on the instant, and only the day shown is in local time.
    if (*ends < QDateTime::currentDateTimeUtc())
        return u"タイムスタンプの証明書の期限（%1）が過ぎています。それまでのタイムスタンプは、期限の前に取得した更新がなければ、"
               "期限の後に証拠を延ばせません。"_s.arg(day);
    return u"タイムスタンプの証明書の期限（%1）が近づいています。期限の前に「タイムスタンプを更新」で更新してください。"_s.arg(day);
}

std::optional<QString> HistoryTimestampService::newestDescription()
{
    HozonixDatabaseProvider database;
    SQLite::Database &connection = database.database()->database();
    SQLite::Transaction reading(connection, SQLite::TransactionBehavior::DEFERRED);
    const std::optional<HistoryTimestamp> newest = database.historyTimestamps.newest(connection);
    if (!newest)
        return std::nullopt;
    // Verified again on each call against the authority that answers for this token's id, so the
    // text comes from the token itself and not from the stored time. A failure is shown with its
    // reason rather than raised.
    const auto verified = time_stamp_protocol::verifyToken(newest->token, newest->chain.toUtf8(),
                                                           TimeStampTrust::of(connection).forToken(newest->id));
    if (const auto *failure = std::get_if<time_stamp_protocol::Failure>(&verified))
        return u"最終タイムスタンプ：検証できません（%1）"_s.arg(failure->reason);
    return describe(std::get<time_stamp_protocol::Token>(verified));
}

QString HistoryTimestampService::describe(const time_stamp_protocol::Token &token)
{
    // The four values go into one arg() call, which fills the places in a single pass: a signer's
    // name that happens to contain "%3" is left as it is.
    return u"最終タイムスタンプ：%1（%2、シリアル %3、ポリシー %4）"_s.arg(
        token.stampedAt.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s), token.signer, token.serial, token.policy);
}

} // namespace hozonix
