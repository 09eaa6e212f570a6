/*
 * Loads the recorded authorities of a store and picks from them the certificates a token is
 * checked against, by token id, or the authority the next token must answer to.
 */
#include "time_stamp_trust.h"

namespace hozonix {

TimeStampTrust TimeStampTrust::of(SQLite::Database &database)
{
    TimeStampTrust trust;
    trust.m_records = TimeStampAuthoritiesTableProvider().all(database);
    return trust;
}

time_stamp_protocol::Trust TimeStampTrust::trustOf(const TimeStampAuthorityRecord &authority)
{
    // Certificates that do not parse trust nothing: every token of that authority fails.
    return time_stamp_protocol::certificatesInDer(authority.certificates).value_or(time_stamp_protocol::Certificates());
}

QString TimeStampTrust::signerOf(const TimeStampAuthorityRecord &authority)
{
    const auto certificates = time_stamp_protocol::certificatesInDer(authority.certificates);
    // Takes the first stored certificate for the signer's; certificates that do not parse, or an
    // empty list, give an empty name.
    return certificates && !certificates->isEmpty() ? time_stamp_protocol::subjectOf(certificates->constFirst())
                                                    : QString();
}

time_stamp_protocol::Trust TimeStampTrust::forToken(qint64 tokenId) const
{
    // Searches from the newest record back. With authorities recorded from tokens 1 and 6, token 5
    // answers to the first and token 6 to the second.
    for (auto authority = m_records.crbegin(); authority != m_records.crend(); ++authority) {
        if (authority->firstTokenId <= tokenId)
            return trustOf(*authority);
    }
    return std::nullopt;
}

const TimeStampAuthorityRecord *TimeStampTrust::current() const
{
    // Points into this object's list, so the TimeStampTrust must outlive the use of the pointer.
    return m_records.isEmpty() ? nullptr : &m_records.constLast();
}

} // namespace hozonix
