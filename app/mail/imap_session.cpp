/*
 * Runs IMAP commands and message fetches over libcurl and reads a server's certificate. open
 * prepares a handle without contacting the server, command and fetch reuse it so that libcurl can
 * keep the connection, and close ends it. Transfers go through perform, which points the callbacks
 * at a Transfer on the caller's stack and turns libcurl's code into an outcome. certificate works
 * on a handle of its own and needs no session. A session serves one transfer at a time, since its
 * handle carries the options of the current one.
 */
#include "mail/imap_session.h"

#include <QTimeZone>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>
#include <mutex>

namespace hozonix {

// Has no destructor for the handle, so a session given out by open must go back through close. The
// cancel flag in server is read during transfers and has to outlive them.
class ImapSession
{
public:
    ImapServer server;
    CURL *handle = nullptr;
};

namespace imap {

namespace {

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What a transfer collects, and why this side ended it.
struct Transfer
{
    QByteArray data;
    qint64 limit = 0;
    bool tooLarge = false;
    const std::atomic_bool *cancel = nullptr;
};

// Returning less than the length makes libcurl stop with CURLE_WRITE_ERROR, and tooLarge tells
// outcomeOf why. With a limit of 100 and 60 bytes held, 40 more fit, but 41 are refused and none
// of them is kept.
size_t collect(char *bytes, size_t size, size_t count, void *context)
{
    auto *transfer = static_cast<Transfer *>(context);
    const size_t length = size * count;
    if (transfer->data.size() + qint64(length) > transfer->limit) {
        transfer->tooLarge = true;
        return 0; // ends the transfer
    }
    transfer->data.append(bytes, qsizetype(length));
    return length;
}

// A result other than 0 aborts the transfer as cancelled. libcurl also calls this while it waits,
// so cancelling does not depend on new bytes; without a flag there is no cancelling.
int progress(void *context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *transfer = static_cast<const Transfer *>(context);
    return transfer->cancel && transfer->cancel->load() ? 1 : 0;
}

// "imaps://host:993/" (a numeric IPv6 address in brackets).
QByteArray baseUrl(const ImapServer &server)
{
    const QByteArray host = server.host.contains(u':') ? '[' + server.host.toLatin1() + ']' : server.host.toLatin1();
    return (server.tls == MailTls::implicit ? "imaps://" : "imap://") + host + ':' + QByteArray::number(server.port) + '/';
}

void configure(CURL *handle, const ImapServer &server)
{
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "imap,imaps");
    // Keeps libcurl from using signals for timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, long(server.connectSeconds));
    // Less than 1 byte per second for silenceSeconds ends the transfer as a timeout, reported as
    // unreachable. No total time is set, so a large message may take long as long as it keeps
    // moving.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long(server.silenceSeconds));
    curl_easy_setopt(handle, CURLOPT_USE_SSL, server.tls == MailTls::none ? long(CURLUSESSL_NONE) : long(CURLUSESSL_ALL));
    if (!server.caFile.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, server.caFile.toLocal8Bit().constData());
    if (!server.pinnedKey.isEmpty()) {
        // The key the user accepted stands for the certificate: its chain and name are not asked for.
        curl_easy_setopt(handle, CURLOPT_PINNEDPUBLICKEY, server.pinnedKey.constData());
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progress);
    // The progress callback, and with it cancelling, works only when this is 0.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
}

ImapAnswer::Outcome outcomeOf(CURLcode code, const Transfer &transfer, bool selectFailed)
{
    using Outcome = ImapAnswer::Outcome;
    switch (code) {
    case CURLE_OK:
        return Outcome::answered;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return Outcome::unreachable;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return Outcome::certificateRefused;
    case CURLE_LOGIN_DENIED:
        // libcurl says the same of a folder it could not select.
        return selectFailed ? Outcome::folderMissing : Outcome::loginRefused;
    // fetch names the UIDVALIDITY it expects, and libcurl answers with this code when the folder
    // now has another.
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return Outcome::folderChanged;
    case CURLE_QUOTE_ERROR:
        return Outcome::refused;
    case CURLE_WRITE_ERROR:
        return transfer.tooLarge ? Outcome::tooLarge : Outcome::failed;
    case CURLE_ABORTED_BY_CALLBACK:
        return Outcome::cancelled;
    default:
        return Outcome::failed;
    }
}

ImapAnswer perform(CURL *handle, const QByteArray &url, Transfer &transfer)
{
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = curl_easy_perform(handle);
    // The buffer is on this stack frame while the handle lives on, so it must be detached before
    // returning.
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
    ImapAnswer answer;
    // Compares libcurl's exact message, the only sign that separates a folder that could not be
    // selected from a refused login.
    answer.outcome = outcomeOf(code, transfer, qstrcmp(error, "Select failed") == 0);
    // Data is handed over on success only, so a partial answer is dropped. The detailed message is
    // preferred to the general text for the code.
    if (code != CURLE_OK)
        answer.error = QString::fromUtf8(error[0] ? error : curl_easy_strerror(code));
    else
        answer.data = std::move(transfer.data);
    return answer;
}

QString nameText(const X509_NAME *name)
{
    BIO *text = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(text, name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char *bytes = nullptr;
    const long length = BIO_get_mem_data(text, &bytes);
    const QString result = QString::fromUtf8(bytes, length);
    BIO_free(text);
    return result;
}

// The leaf certificate of a connection, as libcurl gives it (PEM), read by OpenSSL.
ServerCertificate describe(const char *pem)
{
    ServerCertificate described;
    BIO *source = BIO_new_mem_buf(pem, -1);
    X509 *certificate = PEM_read_bio_X509(source, nullptr, nullptr, nullptr);
    BIO_free(source);
    if (!certificate) {
        described.error = QStringLiteral("certificate unreadable");
        return described;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    X509_digest(certificate, EVP_sha256(), digest, &length);
    described.fingerprint = QString::fromLatin1(QByteArray(reinterpret_cast<char *>(digest), int(length)).toHex(':').toUpper());
    unsigned char *key = nullptr;
    const int keyLength = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate), &key);
    if (keyLength > 0) {
        EVP_Digest(key, size_t(keyLength), digest, &length, EVP_sha256(), nullptr);
        // This is the form CURLOPT_PINNEDPUBLICKEY takes: the 32-byte digest becomes 44 base64
        // characters after the prefix. It covers the public key alone, so a renewed certificate
        // with the same key still matches, though its fingerprint differs.
        described.pinnedKey = "sha256//" + QByteArray(reinterpret_cast<char *>(digest), int(length)).toBase64();
        OPENSSL_free(key);
    }
    described.subject = nameText(X509_get_subject_name(certificate));
    described.issuer = nameText(X509_get_issuer_name(certificate));
    std::tm until {};
    if (ASN1_TIME_to_tm(X509_get0_notAfter(certificate), &until) == 1)
        described.notAfter = QDateTime(QDate(until.tm_year + 1900, until.tm_mon + 1, until.tm_mday),
                                       QTime(until.tm_hour, until.tm_min, until.tm_sec), QTimeZone::utc());
    X509_free(certificate);
    if (described.pinnedKey.isEmpty())
        described.error = QStringLiteral("public key unreadable");
    return described;
}

} // namespace

ImapSession *open(const ImapServer &server)
{
    initialiseCurl();
    auto session = std::make_unique<ImapSession>();
    session->server = server;
    session->handle = curl_easy_init();
    if (!session->handle)
        return nullptr;
    configure(session->handle, server);
    // The temporary bytes are gone after this statement, which works because libcurl copies string
    // options.
    curl_easy_setopt(session->handle, CURLOPT_USERNAME, server.user.toUtf8().constData());
    // libcurl keeps a copy of its own; this one is wiped at once.
    std::string password(server.password, server.passwordSize);
    curl_easy_setopt(session->handle, CURLOPT_PASSWORD, password.c_str());
    OPENSSL_cleanse(password.data(), password.size());
    return session.release();
}

void close(ImapSession *session)
{
    if (!session)
        return;
    curl_easy_cleanup(session->handle);
    delete session;
}

ImapAnswer command(ImapSession *session, const QByteArray &folder, const QByteArray &command, qint64 limit)
{
    Transfer transfer {{}, limit, false, session->server.cancel};
    curl_easy_setopt(session->handle, CURLOPT_CUSTOMREQUEST, command.constData());
    // Encoding the folder keeps its characters from being read as URL syntax: "Sent/A;B" becomes
    // "Sent%2FA%3BB". An empty folder leaves the bare server address, so none is selected.
    ImapAnswer answer = perform(session->handle, baseUrl(session->server) + QUrl::toPercentEncoding(QString::fromLatin1(folder)), transfer);
    // The option stays on the handle, so without this reset the next fetch would send this command
    // instead of fetching its message.
    curl_easy_setopt(session->handle, CURLOPT_CUSTOMREQUEST, nullptr);
    return answer;
}

ImapAnswer fetch(ImapSession *session, const QByteArray &folder, qint64 uidValidity, qint64 uid, qint64 limit)
{
    Transfer transfer {{}, limit, false, session->server.cancel};
    // Folder INBOX, validity 7 and UID 42 end the address with "INBOX;UIDVALIDITY=7/;UID=42".
    const QByteArray url = baseUrl(session->server) + QUrl::toPercentEncoding(QString::fromLatin1(folder))
                           + ";UIDVALIDITY=" + QByteArray::number(uidValidity) + "/;UID=" + QByteArray::number(uid);
    return perform(session->handle, url, transfer);
}

ServerCertificate certificate(const ImapServer &server)
{
    initialiseCurl();
    ServerCertificate described;
    CURL *handle = curl_easy_init();
    if (!handle) {
        described.error = QStringLiteral("libcurl unavailable");
        return described;
    }
    ImapServer unchecked = server;
    // With a pinned key or CA file left in, configure would make the handshake depend on them, and
    // a certificate that does not match could not be shown.
    unchecked.pinnedKey.clear();
    unchecked.caFile.clear();
    configure(handle, unchecked);
    // Only looked at: no account is given, so nothing of it reaches a server not yet trusted.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
    // Has to be set before the handshake, or libcurl keeps no certificate details.
    curl_easy_setopt(handle, CURLOPT_CERTINFO, 1L);
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "NOOP");
    Transfer transfer {{}, 64 * 1024, false, server.cancel};
    // The outcome is not examined: once the handshake is done the certificate is available even if
    // the command failed. The error text serves only when no certificate was found.
    const ImapAnswer answer = perform(handle, baseUrl(unchecked), transfer);
    curl_certinfo *chain = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_CERTINFO, &chain) == CURLE_OK && chain && chain->num_of_certs > 0) {
        // Entry 0 is the server's own certificate. The list belongs to the handle, so it is read
        // before the cleanup below.
        for (curl_slist *field = chain->certinfo[0]; field; field = field->next) {
            if (qstrncmp(field->data, "Cert:", 5) == 0) {
                described = describe(field->data + 5);
                break;
            }
        }
    }
    if (described.pinnedKey.isEmpty() && described.error.isEmpty())
        described.error = answer.error.isEmpty() ? QStringLiteral("no certificate") : answer.error;
    curl_easy_cleanup(handle);
    return described;
}

} // namespace imap

} // namespace hozonix
