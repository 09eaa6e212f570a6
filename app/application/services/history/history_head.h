#pragma once

#include <SQLiteCpp/Database.h>

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace hozonix {

// Where a store's history stands: its store id, newest entry and newest time stamp. A backup's
// manifest carries it, so that the history inside the backup can be held against it; the
// backup's note (the archive's comment, readable without its password) carries it without the
// token, so that the store can be held against its newest backup.
struct HistoryHead
{
    // A manifest of an earlier version names no token id.
    static constexpr qint64 unknownTimestampId = -1;

    QString storeId;
    qint64 entryId = 0;
    QString chain;
    // The newest time stamp token: its id, the entry it stamps and the token (DER), if there is one.
    qint64 timestampId = 0;
    qint64 stampedEntryId = 0;
    QByteArray token;
    // The SHA-256 of the token, hexadecimal: what the note carries of it.
    QString tokenSha256;

    // The SHA-256 of a token as the note carries it; empty for none.
    static QString tokenDigest(const QByteArray &token);

    // Read in the caller's transaction, or on its own.
    static HistoryHead of(SQLite::Database &database);
    static HistoryHead fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // The note of a backup made now: the head without the token's bytes, and the time.
    QByteArray note(const QDateTime &madeAt) const;
    // The head a note gives, and when the backup was made; nothing when it is no note of ours.
    static std::optional<std::pair<HistoryHead, QDateTime>> fromNote(const QByteArray &note);

    // Whether a head read from a manifest or a note says what `actual` (read from a database)
    // says, the token's bytes compared where they are carried.
    bool describes(const HistoryHead &actual) const;

    bool operator==(const HistoryHead &) const = default;
};

} // namespace hozonix
