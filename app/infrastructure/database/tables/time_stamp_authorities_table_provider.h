#pragma once

#include <SQLiteCpp/Database.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace hozonix {

// A time stamp authority the store trusts: the certificates its tokens must chain up to, from the
// first token it signed on, until the next one. Its fingerprint is recorded in the history too.
struct TimeStampAuthorityRecord
{
    qint64 id = 0;
    qint64 entryId = 0; // the history entry that records it
    qint64 firstTokenId = 0; // the first token it signed
    QByteArray certificates; // DER, one after the other: the signer's certificate up to the trusted one
    QString fingerprint; // SHA-256 of `certificates`, hexadecimal
};

// The table "document_history_timestamp_authorities" beside the tokens. Rows are only added.
class TimeStampAuthoritiesTableProvider
{
public:
    static QStringList createQueries();

    // Returns the id it got.
    qint64 insert(SQLite::Database &connection, const TimeStampAuthorityRecord &authority);
    // Oldest first; nothing when the table is missing.
    QList<TimeStampAuthorityRecord> all(SQLite::Database &connection);
    // The largest id ever given, removed ones included.
    qint64 lastIssuedId(SQLite::Database &connection);
};

} // namespace hozonix
