#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <atomic>
#include <cstddef>

namespace hozonix {

enum class MailTls { implicit, startTls, none };

// How to reach a mailbox. The password is the caller's bytes, read while a call runs and never kept.
struct ImapServer
{
    QString host;
    int port = 993;
    MailTls tls = MailTls::implicit;
    // The CAs the server's certificate must chain to; empty: the system's.
    QString caFile;
    // The SHA-256 of the public key the user accepted ("sha256//" and base64): the certificate is
    // then taken by that key alone, in place of the CA check.
    QByteArray pinnedKey;
    QString user;
    const char *password = "";
    std::size_t passwordSize = 0;
    // No connection within this long, or this long without a byte, ends the call.
    int connectSeconds = 20;
    int silenceSeconds = 60;
    // Set from another thread, it ends a call within a moment.
    const std::atomic_bool *cancel = nullptr;
};

// How a call to the server ended; the server's text in `error` for the log and the reason shown.
struct ImapAnswer
{
    // refused: the server answered the command with NO or BAD; folderChanged: the folder's
    // UIDVALIDITY is no longer the one asked for.
    enum class Outcome { answered, unreachable, certificateRefused, loginRefused, folderMissing, folderChanged, refused, tooLarge, cancelled, failed };
    Outcome outcome = Outcome::failed;
    QString error;
    // The reply's untagged lines, or the mail's bytes.
    QByteArray data;
};

// The certificate a server presents, read without checking it and without logging in.
struct ServerCertificate
{
    QString error; // empty when it was read
    QByteArray pinnedKey; // as ImapServer::pinnedKey takes it
    QString fingerprint; // the SHA-256 of the certificate, "AB:CD:…"
    QString subject;
    QString issuer;
    QDateTime notAfter;
};

// Hands over a password the module holds for a moment (it is wiped after the call).
using PasswordSink = void (*)(void *context, const char *bytes, std::size_t size);

class ImapSession;

// The mail module (data/mail.so): IMAP through libcurl, and the desktop's keyring (Secret Service)
// through libsecret. Every call blocks: the program makes them on a thread of its own.
struct MailFunctions
{
    // A session keeps one connection open between its calls.
    ImapSession *(*open)(const ImapServer &server);
    void (*close)(ImapSession *session);
    // A command whose reply is untagged lines without literals (STATUS, SEARCH, STORE), in the
    // folder (already in IMAP's modified UTF-7; empty: none). The answer holds at most `limit` bytes.
    ImapAnswer (*command)(ImapSession *session, const QByteArray &folder, const QByteArray &command, qint64 limit);
    // One mail as the server stores it, by UID within that UIDVALIDITY of the folder.
    ImapAnswer (*fetch)(ImapSession *session, const QByteArray &folder, qint64 uidValidity, qint64 uid, qint64 limit);
    ServerCertificate (*certificate)(const ImapServer &server);

    // Whether a keyring answers on the session bus.
    bool (*keyringAvailable)();
    // The password kept for the account: true with it given to `sink`, false when none is kept
    // (or no keyring answers; `error` says which).
    bool (*lookUpPassword)(const QString &server, const QString &user, PasswordSink sink, void *context, QString *error);
    bool (*storePassword)(const QString &server, const QString &user, const char *password, QString *error);
    bool (*forgetPassword)(const QString &server, const QString &user, QString *error);
};

inline constexpr char mailFunctionsSymbol[] = "hozonixMailFunctions";

} // namespace hozonix
