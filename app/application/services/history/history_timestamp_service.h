#pragma once

#include "infrastructure/database/tables/history_timestamps_table_provider.h"

#include <QCoroTask>

#include <optional>

namespace hozonix {

// Anchors the change history outside the store: the chain value of its newest entry is sent to
// the RFC 3161 time stamp authority of the settings, and the token it returns is kept beside the
// history. Someone who rewrites the history, even recomputing every chain value, cannot make an
// earlier token fit.
class HistoryTimestampService
{
public:
    // Stamps the newest entry and keeps the token; returns it. Raises with the reason in words when
    // no authority is set, it cannot be reached, refuses or answers with a token that does not
    // verify: then nothing is stored. Database work runs on the data runner.
    static QCoro::Task<HistoryTimestamp> stamp();
    // The newest token kept, if any (synchronous, for the data runner).
    static std::optional<HistoryTimestamp> newest();
    // "最終タイムスタンプ：2026-12-17 09:00（authority）", the time in the computer's zone.
    static QString describe(const HistoryTimestamp &timestamp);
};

} // namespace hozonix
