/*
 * Reads where a store's history stands from its database, and turns that position into two JSON
 * forms and back. toJson and fromJson carry the token itself in Base64, while note and fromNote
 * carry its SHA-256 in its place. A head read back from either form is then asked whether it
 * describes the head that `of` reads from a database.
 */
#include "history_head.h"

#include "infrastructure/database/tables/document_history_table_provider.h"
#include "infrastructure/database/tables/history_timestamps_table_provider.h"
#include "infrastructure/database/tables/table_access.h"
#include "utilities/sha256.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

const QString noteKey = u"hozonix_history"_s;

} // namespace

QString HistoryHead::tokenDigest(const QByteArray &token)
{
    // Hashing no bytes would still give 64 digits, so no token has to be told apart here; note()
    // relies on the empty result.
    if (token.isEmpty())
        return {};
    Sha256 hash;
    hash.add(token);
    return QString::fromLatin1(hash.bytes().toHex());
}

HistoryHead HistoryHead::of(SQLite::Database &database)
{
    HistoryHead head;
    // A database without the history table gives the default head: ids of 0 and empty texts.
    if (!table_access::tableExists(database, u"document_history"_s))
        return head;
    DocumentHistoryTableProvider history;
    head.storeId = history.storeId(database).value_or(QString());
    if (const std::optional<DocumentHistory> newest = history.newest(database)) {
        head.entryId = newest->id;
        head.chain = newest->chain;
    }
    if (const std::optional<HistoryTimestamp> stamp = HistoryTimestampsTableProvider().newest(database)) {
        head.timestampId = stamp->id;
        head.stampedEntryId = stamp->entryId;
        head.token = stamp->token;
        head.tokenSha256 = tokenDigest(stamp->token);
    }
    return head;
}

HistoryHead HistoryHead::fromJson(const QJsonObject &json)
{
    const QJsonObject timestamp = json.value(u"timestamp"_s).toObject();
    // The digest is not part of this form, so it is computed again from the decoded token below.
    HistoryHead head {json.value(u"store_id"_s).toString(), json.value(u"entry_id"_s).toInteger(),
                      json.value(u"chain"_s).toString(), 0, timestamp.value(u"entry_id"_s).toInteger(),
                      QByteArray::fromBase64(timestamp.value(u"token"_s).toString().toLatin1()), {}};
    head.tokenSha256 = tokenDigest(head.token);
    // Without a token the id stays 0, as in a database without time stamps. A token without an id
    // gets -1, which describes() accepts against whatever id the database has.
    if (!head.token.isEmpty())
        head.timestampId = timestamp.value(u"id"_s).toInteger(unknownTimestampId);
    return head;
}

QJsonObject HistoryHead::toJson() const
{
    QJsonObject json {{u"store_id"_s, storeId}, {u"entry_id"_s, entryId}, {u"chain"_s, chain}};
    if (!token.isEmpty())
        json.insert(u"timestamp"_s, QJsonObject {{u"id"_s, timestampId},
                                                 {u"entry_id"_s, stampedEntryId},
                                                 {u"token"_s, QString::fromLatin1(token.toBase64())}});
    return json;
}

QByteArray HistoryHead::note(const QDateTime &madeAt) const
{
    QJsonObject head {{u"store_id"_s, storeId}, {u"entry_id"_s, entryId}, {u"chain"_s, chain},
                      {u"made_at"_s, madeAt.toUTC().toString(Qt::ISODate)}};
    // The digest is tested, not the token: a head that came from fromNote has no token bytes but
    // still writes its time stamp again.
    if (!tokenSha256.isEmpty())
        head.insert(u"timestamp"_s, QJsonObject {{u"id"_s, timestampId},
                                                 {u"entry_id"_s, stampedEntryId},
                                                 {u"sha256"_s, tokenSha256}});
    return QJsonDocument(QJsonObject {{noteKey, head}}).toJson(QJsonDocument::Compact);
}

std::optional<std::pair<HistoryHead, QDateTime>> HistoryHead::fromNote(const QByteArray &note)
{
    // Bytes that are not JSON, or that lack the key, turn into an empty object on the way, so the
    // one test below catches both.
    const QJsonObject head = QJsonDocument::fromJson(note).object().value(noteKey).toObject();
    if (head.isEmpty())
        return std::nullopt;
    const QJsonObject timestamp = head.value(u"timestamp"_s).toObject();
    const HistoryHead read {head.value(u"store_id"_s).toString(), head.value(u"entry_id"_s).toInteger(),
                            head.value(u"chain"_s).toString(), timestamp.value(u"id"_s).toInteger(),
                            timestamp.value(u"entry_id"_s).toInteger(), {},
                            timestamp.value(u"sha256"_s).toString()};
    // A missing or malformed time gives an invalid QDateTime beside the head, not an empty result.
    return std::pair(read, QDateTime::fromString(head.value(u"made_at"_s).toString(), Qt::ISODate));
}

bool HistoryHead::describes(const HistoryHead &actual) const
{
    // The leniency is on this side only, so the two heads cannot be swapped: -1 here matches an
    // actual id of 7, but 7 here does not match an actual -1. A head from a note has no token
    // bytes and is compared by digest alone.
    return storeId == actual.storeId && entryId == actual.entryId && chain == actual.chain
        && (timestampId == unknownTimestampId || timestampId == actual.timestampId)
        && stampedEntryId == actual.stampedEntryId && tokenSha256 == actual.tokenSha256
        && (token.isEmpty() || token == actual.token);
}

} // namespace hozonix
