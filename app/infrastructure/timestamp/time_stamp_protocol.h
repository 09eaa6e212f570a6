#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace hozonix::time_stamp_protocol {

// RFC 3161 through OpenSSL: a request for the SHA-256 of a message, the authority's reply and the
// token it holds. A token is checked against certificates the caller trusts for it (the authority
// the store recorded, never the system's TLS bundle), at the time the token says it was made
// (its genTime), so that it stays valid after the authority's certificate expires.

struct Request
{
    QByteArray der;
    QByteArray digest; // the SHA-256 the request asks to be stamped
    QByteArray nonce;  // big-endian, random
};

// DER certificates, in their order.
using Certificates = QList<QByteArray>;

// A token and what it says, as its own signed contents say it.
struct Token
{
    QByteArray der; // a CMS SignedData (ContentInfo), as RFC 3161 defines TimeStampToken
    QDateTime stampedAt; // genTime, UTC
    QString signer; // the signing certificate's subject, "CN=…,O=…"
    QString serial; // the token's serial number, hexadecimal
    QString policy; // the authority's policy, an object identifier in dotted form
    QDateTime signerExpires; // the end of the signing certificate's validity, UTC
    QDateTime chainExpires; // the earliest end of validity along `chain`, UTC
    Certificates chain; // from the signing certificate up to the trusted one it chained to
};

// What went wrong, in words for the user; the failure of a reply or of a stored token.
struct Failure
{
    QString reason;
};

// The certificates a token may chain up to. Any of them is an anchor, an end certificate as well
// as a CA. Without any (`std::nullopt`), the token's own certificates are trusted: the first use
// of an authority nobody named a CA for.
using Trust = std::optional<Certificates>;

// A request with a fresh nonce that asks for the authority's certificate in the token; `policy`
// is an object identifier in dotted form, or empty.
Request request(const QByteArray &message, const QString &policy);

// The token of a reply to the request: the reply must grant it, answer this request (imprint,
// nonce, and the policy when one was asked for) and be signed, at its genTime, by a certificate
// marked for time stamping that chains up to the trusted ones. Otherwise the failure.
std::variant<Token, Failure> acceptReply(const QByteArray &reply, const Request &request, const Trust &trust);

// A stored token checked again: its signature up to the trusted certificates at its genTime, and
// that it stamps the message.
std::variant<Token, Failure> verifyToken(const QByteArray &token, const QByteArray &message, const Trust &trust);

// The certificates of a PEM file (a CA named in the settings). Raises with the reason in words.
Certificates certificatesInFile(const QString &path);
// The certificates of concatenated DER, as the store keeps them; nothing when they do not parse.
std::optional<Certificates> certificatesInDer(const QByteArray &der);
QByteArray concatenated(const Certificates &certificates);
// The SHA-256 of the certificates' DER, one after the other, as hexadecimal text.
QString fingerprint(const Certificates &certificates);
// "CN=…,O=…" of each certificate.
QString subjectOf(const QByteArray &certificate);

} // namespace hozonix::time_stamp_protocol
