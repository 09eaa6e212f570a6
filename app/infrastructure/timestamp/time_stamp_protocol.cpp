/*
 * Builds time stamp requests and checks the replies and stored tokens with OpenSSL. A request
 * keeps its encoded form, digest and nonce, and the same object must be given back when its reply
 * is checked, since the reply is matched against it. A stored token is checked later from the
 * message alone. Replies and tokens that do not hold up come back as a Failure, while local
 * trouble such as an unreadable CA file or a failed OpenSSL call is thrown.
 */
#include "time_stamp_protocol.h"

#include <openssl/err.h>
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

// A stateless deleter that carries the OpenSSL free function in its type, so an Owned pointer
// frees its object on every return and throw.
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
    // Each call takes one code off the thread's error queue, oldest first, and 0 means it is
    // empty. The reasons are therefore gone after one reading.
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
    // A null pointer makes the encoder allocate the buffer itself, which is why it is released
    // with OPENSSL_free once copied.
    unsigned char *out = nullptr;
    const int length = encode(object, &out);
    if (length <= 0)
        fail("DER encoding");
    QByteArray der(reinterpret_cast<const char *>(out), length);
    OPENSSL_free(out);
    return der;
}

// The CA certificates to check against. Owned by the verification context it is given to.
X509_STORE *caStore(const QString &caFile)
{
    Store store(X509_STORE_new());
    if (!store)
        fail("X509_STORE_new");
    const bool loaded = caFile.isEmpty() ? X509_STORE_set_default_paths(store.get()) == 1
                                         : X509_STORE_load_file(store.get(), QFile::encodeName(caFile).constData()) == 1;
    if (!loaded)
        throw runtimeError(u"CA 証明書のファイルを読めません：%1（%2）"_s.arg(caFile, openSslReason()));
    // Ownership leaves here without a guard, so the result must go straight to the verification
    // context, which frees it.
    return store.release();
}

// A missing or unreadable time gives an invalid QDateTime. The tm fields count years from 1900 and
// months from 0: 124 and 4 become May 2024.
QDateTime timeOf(const ASN1_GENERALIZEDTIME *time)
{
    struct tm parts {};
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
        return {};
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

// Called once verification has succeeded. The token is encoded again from the parsed structure,
// and its time is read from the signed content.
Token tokenOf(PKCS7 *token)
{
    const TokenInfo info(PKCS7_to_TS_TST_INFO(token));
    return {derOf<PKCS7>(token, i2d_PKCS7), timeOf(info ? TS_TST_INFO_get_time(info.get()) : nullptr)};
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

} // namespace

Request request(const QByteArray &message, const QString &policy)
{
    // The nonce is 8 random bytes, filled in below; the digest is ready at once because the
    // imprint is built from it.
    Request made {{}, sha256(message), QByteArray(8, Qt::Uninitialized)};
    if (RAND_bytes(reinterpret_cast<unsigned char *>(made.nonce.data()), int(made.nonce.size())) != 1)
        fail("RAND_bytes");
    made.nonce[0] = char(made.nonce[0] & 0x7f); // a positive INTEGER

    const TsRequest request(TS_REQ_new());
    const TsImprint imprint(TS_MSG_IMPRINT_new());
    const Algorithm algorithm(X509_ALGOR_new());
    // The setters for the algorithm, imprint, nonce and policy store copies, so the local owners
    // still free their own objects. The || chain stops at the first step that fails, so no setter
    // is given a null object.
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
    if (!nonce || TS_REQ_set_nonce(request.get(), nonce.get()) != 1 || TS_REQ_set_cert_req(request.get(), 1) != 1)
        fail("time stamp request nonce");
    if (!policy.isEmpty()) {
        const Object policyId(OBJ_txt2obj(policy.toLatin1().constData(), 1));
        if (!policyId)
            throw runtimeError(u"タイムスタンプのポリシーがオブジェクト識別子ではありません：%1"_s.arg(policy));
        if (TS_REQ_set_policy_id(request.get(), policyId.get()) != 1)
            fail("time stamp request policy");
    }
    made.der = derOf<TS_REQ>(request.get(), i2d_TS_REQ);
    return made;
}

std::variant<Token, Failure> acceptReply(const QByteArray &reply, const Request &request, const QString &caFile)
{
    // Reasons left by earlier OpenSSL work on this thread would otherwise show up in this reply's
    // message.
    ERR_clear_error();
    // The decoder moves this pointer past what it has read, so it gets a variable of its own.
    auto *bytes = reinterpret_cast<const unsigned char *>(reply.constData());
    const TsReply parsed(d2i_TS_RESP(nullptr, &bytes, long(reply.size())));
    if (!parsed)
        return Failure {u"応答が RFC 3161 の形式ではありません"_s};
    const long status = ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(TS_RESP_get_status_info(parsed.get())));
    // 0 is granted and 1 granted with modifications; both carry a token. Any other status ends
    // here, before a token is looked for.
    if (status != 0 && status != 1)
        return Failure {u"要求が受け付けられませんでした（%1）"_s.arg(statusText(status))};

    const unsigned char *requestBytes = reinterpret_cast<const unsigned char *>(request.der.constData());
    // The sent request is decoded from its stored bytes, so the expected imprint and nonce are the
    // ones that went out.
    const TsRequest sent(d2i_TS_REQ(nullptr, &requestBytes, long(request.der.size())));
    const VerifyContext context(sent ? TS_REQ_to_TS_VERIFY_CTX(sent.get(), nullptr) : nullptr);
    if (!context)
        fail("TS_REQ_to_TS_VERIFY_CTX");
    // This replaces the flags that came with the context, so every wanted check has to be named
    // here, the signature included.
    TS_VERIFY_CTX_set_flags(context.get(), signatureChecks | TS_VFY_IMPRINT | TS_VFY_NONCE);
    TS_VERIFY_CTX_set_store(context.get(), caStore(caFile));
    if (TS_RESP_verify_response(context.get(), parsed.get()) != 1)
        return Failure {u"応答を検証できません（%1）"_s.arg(openSslReason())};
    return tokenOf(TS_RESP_get_token(parsed.get()));
}

std::variant<Token, Failure> verifyToken(const QByteArray &token, const QByteArray &message, const QString &caFile)
{
    ERR_clear_error();
    auto *bytes = reinterpret_cast<const unsigned char *>(token.constData());
    const SignedData parsed(d2i_PKCS7(nullptr, &bytes, long(token.size())));
    // The pointer must have reached the end exactly: a valid token followed by even one extra byte
    // is refused.
    if (!parsed || bytes != reinterpret_cast<const unsigned char *>(token.constData()) + token.size())
        return Failure {u"トークンが DER 形式のタイムスタンプトークンではありません"_s};
    const VerifyContext context(TS_VERIFY_CTX_new());
    if (!context)
        fail("TS_VERIFY_CTX_new");
    const QByteArray digest = sha256(message);
    // The context frees the imprint with OpenSSL's allocator, so it gets a copy and not the
    // QByteArray's own memory.
    auto *imprint = static_cast<unsigned char *>(OPENSSL_memdup(digest.constData(), size_t(digest.size())));
    // No nonce check here: the original request is not at hand, and the imprint ties the token to
    // the message.
    TS_VERIFY_CTX_set_flags(context.get(), signatureChecks | TS_VFY_IMPRINT);
    TS_VERIFY_CTX_set_imprint(context.get(), imprint, long(digest.size()));
    TS_VERIFY_CTX_set_store(context.get(), caStore(caFile));
    if (TS_RESP_verify_token(context.get(), parsed.get()) != 1) {
        const QString reason = openSslReason();
        // Depends on the wording of OpenSSL's reason; with other wording the failure is still
        // reported, as the general one below.
        if (reason.contains(u"message imprint mismatch"_s))
            return Failure {u"刻印された値が記録の値と一致しません"_s};
        return Failure {u"署名を検証できません（%1）"_s.arg(reason)};
    }
    return tokenOf(parsed.get());
}

} // namespace hozonix::time_stamp_protocol
