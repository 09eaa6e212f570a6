#pragma once

#include "mail/mail_functions.h"
#include "utilities/secret.h"

#include <optional>

namespace hozonix {

// A session with an IMAP server through the mail module, open for the object's life. Calls block:
// they are made on a thread of their own. Raises only when the module cannot be loaded.
class ImapMailbox
{
public:
    // The password is held by the session until it goes.
    ImapMailbox(ImapServer server, Secret password);
    ~ImapMailbox();
    ImapMailbox(const ImapMailbox &) = delete;
    ImapMailbox &operator=(const ImapMailbox &) = delete;

    ImapAnswer command(const QByteArray &folder, const QByteArray &command, qint64 limit);
    ImapAnswer fetch(const QByteArray &folder, qint64 uidValidity, qint64 uid, qint64 limit);

    // The certificate the server presents, neither checked nor given any account.
    static ServerCertificate certificate(const ImapServer &server);

private:
    Secret m_password;
    ImapSession *m_session = nullptr;
};

// Mailbox passwords in the desktop's keyring (Secret Service), where one answers.
namespace mail_keyring {

bool available();
// The password kept for the account, or nothing.
std::optional<Secret> password(const QString &server, const QString &user);
// Raises with the keyring's reason when it cannot keep it.
void store(const QString &server, const QString &user, const Secret &password);
void forget(const QString &server, const QString &user);

} // namespace mail_keyring

} // namespace hozonix
