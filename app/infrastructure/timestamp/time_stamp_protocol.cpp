/*
 * Builds RFC 3161 time stamp requests and checks the tokens that answer them, with OpenSSL doing
 * the encoding and the cryptography. request keeps the DER it made, and acceptReply parses that
 * DER again to learn what the reply must match; verifyToken checks a stored token against the
 * message itself. Both end in checkedAtItsTime, which picks the anchors, verifies as of the
 * token's genTime and then describes the signer. A bad reply or token comes back as a Failure,
 * while a verification context that cannot be made raises.
 */
#include "time_stamp_protocol.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ts.h>
#include <openssl/x509.h>

#include "utilities/error_text.h"
#include "utilities/sha256.h"

#include <QFile>

#include <memory>

using namespace Qt::StringLiterals;

namespace hozonix::time_stamp_protocol {

namespace {

// Turns an OpenSSL free function into a stateless deleter. unique_ptr skips it for null, so a
// constructor that failed needs only a null test.
template<auto Free> struct Freer
{
    template<typename T> void operator()(T *object) const { Free(object); }
};
template<typename T, auto Free> using Owned = std::unique_ptr<T, Freer<Free>>;

using TsRequest = Owned<TS_REQ, TS_REQ_free>;
using TsReply = Owned<TS_RESP, TS_RESP_free>;
using TsImprint = Owned<TS_MSG_IMPRINT, TS_MSG_IMPRINT_free>;
using Algorithm = Owned<X509_ALGOR, X509_ALGOR_free>;
using Integer = Owned<ASN1_INTEGER, ASN1_INTEGER_free>;
using Object = Owned<ASN1_OBJECT, ASN1_OBJECT_free>;
using VerifyContext = Owned<TS_VERIFY_CTX, TS_VERIFY_CTX_free>;
using SignedData = Owned<PKCS7, PKCS7_free>;
using TokenInfo = Owned<TS_TST_INFO, TS_TST_INFO_free>;
using Store = Owned<X509_STORE, X509_STORE_free>;
using Bignum = Owned<BIGNUM, BN_free>;

QByteArray sha256(const QByteArray &message)
{
    Sha256 hash;
    hash.add(message);
    return hash.bytes();
}

// OpenSSL's reasons since the last call, for the log and the message.
QString openSslReason()
{
    QStringList reasons;
    while (const unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        reasons.append(QString::fromUtf8(text));
    }
    return reasons.join(u"; "_s);
}

[[noreturn]] void fail(const char *what)
{
    throw std::runtime_error(std::string(what) + ": " + openSslReason().toStdString());
}

template<typename T> QByteArray derOf(T *object, int (*encode)(const T *, unsigned char **))
{
    // A null output pointer makes the encoder allocate the buffer, which then belongs to this
    // function: it is copied and released with OPENSSL_free.
    unsigned char *out = nullptr;
    const int length = encode(object, &out);
    if (length <= 0)
        fail("DER encoding");
    QByteArray der(reinterpret_cast<const char *>(out), length);
    OPENSSL_free(out);
    return der;
}

using Certificate = Owned<X509, X509_free>;
using StoreContext = Owned<X509_STORE_CTX, X509_STORE_CTX_free>;
using Memory = Owned<BIO, BIO_free>;

struct CertificateStackFreer
{
    void operator()(STACK_OF(X509) *stack) const { sk_X509_pop_free(stack, X509_free); }
};
using CertificateStack = std::unique_ptr<STACK_OF(X509), CertificateStackFreer>;

// Accepts exactly one certificate. d2i_X509 moves the pointer past what it read, so a 990-byte
// certificate in 1000 bytes stops 10 short of the end and gives null.
Certificate parsedCertificate(const QByteArray &der)
{
    auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
    Certificate certificate(d2i_X509(nullptr, &bytes, long(der.size())));
    if (bytes != reinterpret_cast<const unsigned char *>(der.constData()) + der.size())
        return nullptr;
    return certificate;
}

QString textOf(BIO *memory)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(memory, &data);
    return QString::fromUtf8(data, qsizetype(size));
}

// RFC 2253, with the characters of a Japanese name as they are.
QString nameText(const X509_NAME *name)
{
    const Memory memory(BIO_new(BIO_s_mem()));
    if (!memory || X509_NAME_print_ex(memory.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) < 0)
        return {};
    return textOf(memory.get());
}

QDateTime timeOf(const ASN1_TIME *time)
{
    struct tm parts {};
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
        return {};
    // struct tm counts years from 1900 and months from 0: tm_year 126 and tm_mon 0 become January
    // 2026.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

// The certificates a token carries, as SignedData holds them.
STACK_OF(X509) *carried(PKCS7 *token)
{
    // Borrowed from the token, so callers must not free it. The type is tested first because
    // d.sign is meaningful only for signed data.
    return PKCS7_type_is_signed(token) && token->d.sign ? token->d.sign->cert : nullptr;
}

Certificates carriedCertificates(PKCS7 *token)
{
    Certificates certificates;
    STACK_OF(X509) *stack = carried(token);
    for (int i = 0; stack && i < sk_X509_num(stack); ++i)
        certificates.append(derOf<X509>(sk_X509_value(stack, i), i2d_X509));
    return certificates;
}

// The trusted certificates, each one an anchor, for a check at `when`; nothing when one of them
// does not parse (a token's own certificate may be DER that OpenSSL reads but does not write
// back). Owned by the verification context it is given to.
X509_STORE *trustedStore(const Certificates &anchors, const QDateTime &when)
{
    Store store(X509_STORE_new());
    if (!store)
        fail("X509_STORE_new");
    for (const QByteArray &der : anchors) {
        const Certificate certificate = parsedCertificate(der);
        if (!certificate || X509_STORE_add_cert(store.get(), certificate.get()) != 1)
            return nullptr;
    }
    X509_VERIFY_PARAM *parameters = X509_STORE_get0_param(store.get());
    // Validity is judged at this moment instead of now: a token stamped in 2020 under a
    // certificate that expired in 2023 can still verify in 2030.
    X509_VERIFY_PARAM_set_time(parameters, time_t(when.toSecsSinceEpoch()));
    // Without this flag a chain has to end in a self-signed root, and an intermediate or end
    // certificate could not serve as an anchor.
    X509_VERIFY_PARAM_set_flags(parameters, X509_V_FLAG_PARTIAL_CHAIN);
    return store.release();
}

// The signing certificate and the chain it made up to the trusted certificates; after the
// token's signature has verified.
void describeSigner(PKCS7 *token, X509_STORE *store, Token &described)
{
    const CertificateStack signers([&] {
        // PKCS7_get0_signers returns a new stack of borrowed certificates, but
        // CertificateStackFreer releases the certificates too. The extra reference on each one
        // balances that.
        STACK_OF(X509) *found = PKCS7_get0_signers(token, nullptr, 0);
        // The stack's certificates belong to the token.
        for (int i = 0; found && i < sk_X509_num(found); ++i)
            X509_up_ref(sk_X509_value(found, i));
        return found;
    }());
    if (!signers || sk_X509_num(signers.get()) != 1)
        return;
    X509 *signer = sk_X509_value(signers.get(), 0);
    described.signer = nameText(X509_get_subject_name(signer));
    described.signerExpires = timeOf(X509_get0_notAfter(signer));
    const StoreContext context(X509_STORE_CTX_new());
    // The context inherits the time and the partial-chain flag from the store, so the chain is
    // rebuilt under the conditions trustedStore set. The token's certificates are only untrusted
    // links towards an anchor.
    if (!context || X509_STORE_CTX_init(context.get(), store, signer, carried(token)) != 1)
        fail("X509_STORE_CTX_init");
    X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_TIMESTAMP_SIGN);
    if (X509_verify_cert(context.get()) != 1)
        return;
    STACK_OF(X509) *chain = X509_STORE_CTX_get0_chain(context.get());
    for (int i = 0; i < sk_X509_num(chain); ++i) {
        X509 *certificate = sk_X509_value(chain, i);
        described.chain.append(derOf<X509>(certificate, i2d_X509));
        const QDateTime expires = timeOf(X509_get0_notAfter(certificate));
        // Keeps the earliest end: expiries of 2030, 2028 and 2035 leave 2028. An invalid
        // chainExpires means none has been taken yet.
        if (!described.chainExpires.isValid() || expires < described.chainExpires)
            described.chainExpires = expires;
    }
}

QString serialText(const ASN1_INTEGER *serial)
{
    // Goes through a BIGNUM because a serial may exceed the built-in integers. BN_bn2hex writes
    // whole bytes, so 10 becomes 0A.
    const Bignum value(serial ? ASN1_INTEGER_to_BN(serial, nullptr) : nullptr);
    if (!value)
        return {};
    char *hex = BN_bn2hex(value.get());
    const QString text = QString::fromLatin1(hex);
    OPENSSL_free(hex);
    return text;
}

QString objectText(const ASN1_OBJECT *object)
{
    char text[128];
    const int length = object ? OBJ_obj2txt(text, sizeof text, object, 1) : -1;
    // OBJ_obj2txt returns the length the full text needs even when it cut it, so 128 or more means
    // truncation. That gives an empty text, not a shortened identifier.
    return length > 0 && length < int(sizeof text) ? QString::fromLatin1(text, length) : QString();
}

// The signature, its certificate chain, the certificate's use and the version; plus what the
// caller adds.
constexpr int signatureChecks = TS_VFY_VERSION | TS_VFY_SIGNER | TS_VFY_SIGNATURE;

QString statusText(long status)
{
    switch (status) {
    case 2:
        return u"rejection"_s;
    case 3:
        return u"waiting"_s;
    case 4:
        return u"revocationWarning"_s;
    case 5:
        return u"revocationNotification"_s;
    default:
        return QString::number(status);
    }
}

// A token checked by `verify` (OpenSSL's check of a reply or of a token alone) at its genTime
// against the trusted certificates (or its own), and what it says.
template<typename Verify>
std::variant<Token, Failure> checkedAtItsTimeOrRaise(PKCS7 *token, TS_VERIFY_CTX *context, const Trust &trust,
                                                     const QString &mismatch, Verify verify)
{
    // The contents are read before the signature is checked because the genTime inside sets the
    // time of that check. No Token is returned unless verify succeeds.
    const TokenInfo info(PKCS7_to_TS_TST_INFO(token));
    if (!info)
        return Failure {u"トークンの内容を読み取れません"_s};
    Token described {derOf<PKCS7>(token, i2d_PKCS7), timeOf(TS_TST_INFO_get_time(info.get())), {},
                     serialText(TS_TST_INFO_get_serial(info.get())), objectText(TS_TST_INFO_get_policy_id(info.get())),
                     {}, {}, {}};
    if (!described.stampedAt.isValid())
        return Failure {u"トークンの時刻を読み取れません"_s};
    // std::nullopt and an empty list differ: the first falls back on the token's own certificates,
    // the second is a failure with no fallback.
    const Certificates anchors = trust ? *trust : carriedCertificates(token);
    if (anchors.isEmpty())
        return Failure {trust ? u"時刻認証局の証明書が記録されていません"_s : u"トークンに証明書がありません"_s};
    X509_STORE *store = trustedStore(anchors, described.stampedAt);
    if (!store)
        return Failure {u"%1を読み取れません（%2）"_s.arg(trust ? u"記録されている時刻認証局の証明書"_s : u"トークンの証明書"_s,
                                                       openSslReason())};
    // From here the context owns the store and frees it. The pointer stays usable for
    // describeSigner because the caller's context outlives this call.
    TS_VERIFY_CTX_set_store(context, store);
    if (verify() != 1) {
        // Read once, since fetching the reasons empties the queue. The cases are told apart by
        // OpenSSL's reason texts: a wrong imprint or nonce gets the caller's wording, a wrong
        // policy its own, and the rest counts as a signature that does not verify.
        const QString reason = openSslReason();
        if (reason.contains(u"message imprint mismatch"_s) || reason.contains(u"nonce mismatch"_s))
            return Failure {mismatch};
        if (reason.contains(u"policy mismatch"_s))
            return Failure {u"トークンのポリシー（%1）が求めたものと違います"_s.arg(described.policy)};
        return Failure {u"署名を検証できません（%1）"_s.arg(reason)};
    }
    describeSigner(token, store, described);
    return described;
}

// The same; what OpenSSL cannot encode again of what it parsed is a failure of the token too.
template<typename Verify>
std::variant<Token, Failure> checkedAtItsTime(PKCS7 *token, TS_VERIFY_CTX *context, const Trust &trust,
                                              const QString &mismatch, Verify verify)
{
    try {
        return checkedAtItsTimeOrRaise(token, context, trust, mismatch, verify);
    } catch (const std::runtime_error &error) {
        return Failure {u"トークンを読み取れません（%1）"_s.arg(errorText(error))};
    }
}
} // namespace

Request request(const QByteArray &message, const QString &policy)
{
    Request made {{}, sha256(message), QByteArray(8, Qt::Uninitialized)};
    if (RAND_bytes(reinterpret_cast<unsigned char *>(made.nonce.data()), int(made.nonce.size())) != 1)
        fail("RAND_bytes");
    // A first byte of 0xff becomes 0x7f, so the 8 bytes hold at most 2^63 - 1 and DER needs no
    // extra sign byte.
    made.nonce[0] = char(made.nonce[0] & 0x7f); // a positive INTEGER

    const TsRequest request(TS_REQ_new());
    const TsImprint imprint(TS_MSG_IMPRINT_new());
    const Algorithm algorithm(X509_ALGOR_new());
    // The TS_ setters copy what they are given, so imprint and algorithm are still freed here. The
    // algorithm named must match what sha256 computes. The chain stops at the first failure,
    // before a null object is used.
    if (!request || !imprint || !algorithm || TS_REQ_set_version(request.get(), 1) != 1
        || X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr) != 1
        || TS_MSG_IMPRINT_set_algo(imprint.get(), algorithm.get()) != 1
        || TS_MSG_IMPRINT_set_msg(imprint.get(), reinterpret_cast<unsigned char *>(made.digest.data()),
                                  int(made.digest.size())) != 1
        || TS_REQ_set_msg_imprint(request.get(), imprint.get()) != 1)
        fail("time stamp request");
    const Bignum nonceValue(BN_bin2bn(reinterpret_cast<const unsigned char *>(made.nonce.constData()),
                                      int(made.nonce.size()), nullptr));
    const Integer nonce(nonceValue ? BN_to_ASN1_INTEGER(nonceValue.get(), nullptr) : nullptr);
    // Asking for the certificate gets it placed in the token, where the fallback without named
    // anchors and the chain building look for it.
    if (!nonce || TS_REQ_set_nonce(request.get(), nonce.get()) != 1 || TS_REQ_set_cert_req(request.get(), 1) != 1)
        fail("time stamp request nonce");
    if (!policy.isEmpty()) {
        // The 1 admits dotted numbers only, so a name such as sha256 is refused here, before a
        // request is sent.
        const Object policyId(OBJ_txt2obj(policy.toLatin1().constData(), 1));
        if (!policyId)
            throw runtimeError(u"タイムスタンプのポリシーがオブジェクト識別子ではありません：%1"_s.arg(policy));
        if (TS_REQ_set_policy_id(request.get(), policyId.get()) != 1)
            fail("time stamp request policy");
    }
    made.der = derOf<TS_REQ>(request.get(), i2d_TS_REQ);
    return made;
}

std::variant<Token, Failure> acceptReply(const QByteArray &reply, const Request &request, const Trust &trust)
{
    // Errors left on this thread by earlier OpenSSL calls would otherwise show up in the reasons
    // and could match one of the mismatch tests.
    ERR_clear_error();
    auto *bytes = reinterpret_cast<const unsigned char *>(reply.constData());
    const TsReply parsed(d2i_TS_RESP(nullptr, &bytes, long(reply.size())));
    if (!parsed)
        return Failure {u"応答が RFC 3161 の形式ではありません"_s};
    const long status = ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(TS_RESP_get_status_info(parsed.get())));
    if (status != 0 && status != 1)
        return Failure {u"要求が受け付けられませんでした（%1）"_s.arg(statusText(status))};
    PKCS7 *token = TS_RESP_get_token(parsed.get());
    if (!token)
        return Failure {u"応答にトークンがありません"_s};

    // d2i_TS_REQ moves the pointer, hence a local one. The expected imprint, nonce and policy come
    // from request.der alone; the digest and nonce fields are not consulted.
    const unsigned char *requestBytes = reinterpret_cast<const unsigned char *>(request.der.constData());
    const TsRequest sent(d2i_TS_REQ(nullptr, &requestBytes, long(request.der.size())));
    const VerifyContext context(sent ? TS_REQ_to_TS_VERIFY_CTX(sent.get(), nullptr) : nullptr);
    if (!context)
        fail("TS_REQ_to_TS_VERIFY_CTX");
    // This replaces the flags derived from the request, so each check wanted has to be listed. The
    // policy is compared only if the request named one; otherwise the authority may choose.
    TS_VERIFY_CTX_set_flags(context.get(), signatureChecks | TS_VFY_IMPRINT | TS_VFY_NONCE
                                               | (TS_REQ_get_policy_id(sent.get()) ? TS_VFY_POLICY : 0));
    return checkedAtItsTime(token, context.get(), trust, u"応答がこの要求に答えたものではありません"_s,
                            [&] { return TS_RESP_verify_response(context.get(), parsed.get()); });
}

std::variant<Token, Failure> verifyToken(const QByteArray &token, const QByteArray &message, const Trust &trust)
{
    ERR_clear_error();
    auto *bytes = reinterpret_cast<const unsigned char *>(token.constData());
    const SignedData parsed(d2i_PKCS7(nullptr, &bytes, long(token.size())));
    if (!parsed || bytes != reinterpret_cast<const unsigned char *>(token.constData()) + token.size())
        return Failure {u"トークンが DER 形式のタイムスタンプトークンではありません"_s};
    const VerifyContext context(TS_VERIFY_CTX_new());
    if (!context)
        fail("TS_VERIFY_CTX_new");
    const QByteArray digest = sha256(message);
    // The context takes the imprint over and frees it with OpenSSL's allocator, so it must get its
    // own copy, not the QByteArray's memory.
    auto *imprint = static_cast<unsigned char *>(OPENSSL_memdup(digest.constData(), size_t(digest.size())));
    // Nonce and policy are left out because the request they belonged to is not at hand; the
    // message is what ties the token down.
    TS_VERIFY_CTX_set_flags(context.get(), signatureChecks | TS_VFY_IMPRINT);
    TS_VERIFY_CTX_set_imprint(context.get(), imprint, long(digest.size()));
    return checkedAtItsTime(parsed.get(), context.get(), trust, u"刻印された値が記録の値と一致しません"_s,
                            [&] { return TS_RESP_verify_token(context.get(), parsed.get()); });
}

Certificates certificatesInFile(const QString &path)
{
    ERR_clear_error();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw runtimeError(u"CA 証明書のファイルを読めません：%1（%2）"_s.arg(path, failureReason(file.errorString())));
    // A CA bundle is a few certificates; a file far past that is not one.
    const QByteArray pem = file.read(4 * 1024 * 1024);
    // The BIO reads pem in place, so pem has to outlive it.
    const Memory memory(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    Certificates certificates;
    while (memory) {
        const Certificate certificate(PEM_read_bio_X509(memory.get(), nullptr, nullptr, nullptr));
        if (!certificate)
            break;
        certificates.append(derOf<X509>(certificate.get(), i2d_X509));
    }
    ERR_clear_error(); // the end of the file reads as an error
    if (certificates.isEmpty())
        throw runtimeError(u"CA 証明書のファイルに PEM 形式の証明書がありません：%1"_s.arg(path));
    return certificates;
}

// Splits the bytes by letting d2i_X509 advance the pointer: 2100 bytes holding certificates of 900
// and 1200 give slices 0 to 900 and 900 to 2100. One that does not parse discards the whole
// result, while empty input gives an empty list.
std::optional<Certificates> certificatesInDer(const QByteArray &der)
{
    Certificates certificates;
    auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
    const auto *end = bytes + der.size();
    while (bytes < end) {
        const auto *start = bytes;
        const Certificate certificate(d2i_X509(nullptr, &bytes, long(end - bytes)));
        if (!certificate)
            return std::nullopt;
        // Keeps the original bytes instead of encoding again, so concatenated returns the same
        // input and the fingerprint does not change.
        certificates.append(QByteArray(reinterpret_cast<const char *>(start), qsizetype(bytes - start)));
    }
    return certificates;
}

QByteArray concatenated(const Certificates &certificates)
{
    QByteArray all;
    for (const QByteArray &certificate : certificates)
        all += certificate;
    return all;
}

// The order counts: the same certificates listed differently give another fingerprint.
QString fingerprint(const Certificates &certificates)
{
    return QString::fromLatin1(sha256(concatenated(certificates)).toHex());
}

QString subjectOf(const QByteArray &certificate)
{
    const Certificate parsed = parsedCertificate(certificate);
    return parsed ? nameText(X509_get_subject_name(parsed.get())) : QString();
}

} // namespace hozonix::time_stamp_protocol
