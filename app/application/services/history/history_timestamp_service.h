#pragma once

#include "infrastructure/database/tables/history_timestamps_table_provider.h"
#include "infrastructure/timestamp/time_stamp_protocol.h"

#include <QCoroTask>

#include <optional>

namespace hozonix {

// The time stamp authority the store trusts, as the information screen shows it.
struct TimestampAuthorityState
{
    QString signer; // the subject of the certificate that signed its first token
    QString fingerprint;
    QString accreditedAs; // the service's name, as the user recorded it; empty when not recorded
};

// A token just taken and kept, and whether its authority was recorded with it (the first token,
// or a change of authority).
struct TakenTimestamp
{
    HistoryTimestamp kept;
    time_stamp_protocol::Token token;
    bool authorityRecorded = false;
    // When a certificate the newest evidence rests on was about to end: the renewal taken with
    // it, or why none could be.
    std::optional<time_stamp_protocol::Token> renewal;
    QString renewalProblem;
};

// Anchors the change history outside the store: the chain value of its newest entry is sent to
// the RFC 3161 time stamp authority of the settings, and the token it returns is kept beside the
// history. Someone who rewrites the history, even recomputing every chain value, cannot make an
// earlier token fit.
//
// The authority is pinned: the first token's certificate chain (up to the CA of the settings'
// `ca=`, or as the token carries it when none is named) is kept in the store, and its fingerprint
// recorded in the history. Every later token must chain up to it, until the user changes the
// authority on purpose, which is recorded in the history too.
class HistoryTimestampService
{
public:
    // Stamps the newest entry and keeps the token; returns it. Raises with the reason in words when
    // no authority is set, it cannot be reached, refuses or answers with a token that does not
    // verify against the authority the store trusts: then nothing is stored. Database work runs on
    // the data runner.
    static QCoro::Task<TakenTimestamp> stamp();
    // The same from an authority trusted anew: its chain goes up to the settings' `ca=` (or is the
    // token's own), replaces the one trusted so far for every later token, and is recorded in the
    // history.
    static QCoro::Task<TakenTimestamp> changeAuthority();
    // Renews the evidence: a token from the trusted authority over the newest token and the
    // renewal before it, taken while their certificates are valid, carries them past their end.
    // Refused when its own certificates would end no later than theirs (the authority still signs
    // with the same certificate). `stamp` renews by itself once a certificate of the newest
    // evidence ends within [timestamp] renewDaysBefore.
    static QCoro::Task<time_stamp_protocol::Token> renew();
    // Records in the history that the trusted authority is an accredited service of this name
    // (synchronous, for the data runner). Raises when no authority is trusted yet.
    static void recordAccreditation(const QString &serviceName);

    // The trusted authority, if any (synchronous, for the data runner).
    static std::optional<TimestampAuthorityState> authority();
    // "最終タイムスタンプ：2026-12-17 09:00（CN=…、シリアル 1A、ポリシー 1.2.3.4.1）", from the
    // newest token itself, checked; nothing without tokens (synchronous, for the data runner).
    static std::optional<QString> newestDescription();
    static QString describe(const time_stamp_protocol::Token &token);
    // What to say when a certificate the evidence rests on ends within [timestamp] renewDaysBefore,
    // or has ended (synchronous, for the data runner).
    static std::optional<QString> renewalReminder();
};

} // namespace hozonix
