#pragma once

#include "mail/mail_functions.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace hozonix {

// The section [mail] of "settings.ini" in the data root: the IMAP mailbox whose new mails join the
// pending documents ("メール取り込み"). No mailbox without a server and an account.
//   server=  the server's name or address          port=  993 for implicit TLS, 143 otherwise
//   tls=     implicit | starttls | none (the password then travels readable: only after a warning)
//   caFile=  the CAs (PEM) its certificate must chain to, in place of the system's
//   pinnedKey=, fingerprint=  a certificate the user accepted: its key, and its SHA-256 as shown
//   user=    the account                             folder=  the folder (INBOX when empty)
//   since=   mails that arrived on or after this day (yyyy-MM-dd); all when empty
//   markSeen=  whether a fetched mail is left as read on the server (false: left as it was)
// and what was fetched: uidValidity=, lastUid= for the account= they belong to.
// The password is never written here: it lives in the keyring or is asked for once per run.
struct MailSettings
{
    QString server;
    int port = 993;
    MailTls tls = MailTls::implicit;
    QString caFile;
    QByteArray pinnedKey;
    QString fingerprint;
    QString user;
    QString folder = QStringLiteral("INBOX");
    QDate since;
    bool markSeen = false;

    static MailSettings load();
    // Raises when the file cannot be written. What was fetched is forgotten when the account changed.
    void save() const;

    bool configured() const { return !server.isEmpty() && !user.isEmpty(); }
    // What is wrong with the values, in words for the user; empty when they can be used.
    QString problem() const;
    // "keiri@mail.example.jp" (the keyring's and the progress's key).
    QString account() const;
    // "keiri@mail.example.jp:993/INBOX": what the progress belongs to.
    QString progressKey() const;
    // The server as the mail module takes it (without the password).
    ImapServer imapServer() const;

    static int defaultPort(MailTls tls) { return tls == MailTls::implicit ? 993 : 143; }
    static QString tlsName(MailTls tls);
};

// How far the account's folder has been fetched: the folder's UIDVALIDITY and the highest UID
// taken. Another UIDVALIDITY means the server numbered the folder anew.
struct MailProgress
{
    qint64 uidValidity = 0;
    qint64 lastUid = 0;

    // The progress kept for the settings' account and folder, or none.
    static MailProgress load(const MailSettings &settings);
    static void save(const MailSettings &settings, const MailProgress &progress);
};

} // namespace hozonix
