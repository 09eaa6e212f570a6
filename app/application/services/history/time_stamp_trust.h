#pragma once

#include "infrastructure/database/tables/time_stamp_authorities_table_provider.h"
#include "infrastructure/timestamp/time_stamp_protocol.h"

#include <SQLiteCpp/Database.h>

namespace hozonix {

// The time stamp authorities a store has recorded, and which one each token answers to: the one
// recorded from that token on, until the next. Tokens taken before any was recorded (by an
// earlier version of the program) answer to the certificates they carry.
class TimeStampTrust
{
public:
    static TimeStampTrust of(SQLite::Database &database);

    // The certificates the token with this id must chain up to.
    time_stamp_protocol::Trust forToken(qint64 tokenId) const;
    // The authority of the next token; none before the first was recorded.
    const TimeStampAuthorityRecord *current() const;
    const QList<TimeStampAuthorityRecord> &records() const { return m_records; }

    static time_stamp_protocol::Trust trustOf(const TimeStampAuthorityRecord &authority);
    // The subject of the certificate that signed the authority's first token.
    static QString signerOf(const TimeStampAuthorityRecord &authority);

private:
    QList<TimeStampAuthorityRecord> m_records;
};

} // namespace hozonix
