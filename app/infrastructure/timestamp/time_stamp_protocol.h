#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <variant>

namespace hozonix::time_stamp_protocol {

// RFC 3161 through OpenSSL: a request for the SHA-256 of a message, the authority's reply and the
// token it holds. Certificates are checked against the CA certificates of `caFile`, or the
// system's when it is empty.

struct Request
{
    QByteArray der;
    QByteArray digest; // the SHA-256 the request asks to be stamped
    QByteArray nonce;  // big-endian, random
};

// A token and what it says.
struct Token
{
    QByteArray der; // a CMS SignedData (ContentInfo), as RFC 3161 defines TimeStampToken
    QDateTime stampedAt; // the authority's clock, UTC
};

// What went wrong, in words for the user; the failure of a reply or of a stored token.
struct Failure
{
    QString reason;
};

// A request with a fresh nonce that asks for the authority's certificate in the token; `policy`
// is an object identifier in dotted form, or empty.
Request request(const QByteArray &message, const QString &policy);

// The token of a reply to the request: the reply must grant it, answer this request (imprint,
// nonce) and be signed by an authority certificate that chains up to the CA, marked for time
// stamping. Otherwise the failure.
std::variant<Token, Failure> acceptReply(const QByteArray &reply, const Request &request, const QString &caFile);

// A stored token checked again: its signature up to the CA, and that it stamps the message.
std::variant<Token, Failure> verifyToken(const QByteArray &token, const QByteArray &message, const QString &caFile);

} // namespace hozonix::time_stamp_protocol
