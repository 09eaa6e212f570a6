#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace hozonix::test {

// An IMAP server of the tests' own on 127.0.0.1: Debian's Dovecot, started with a configuration
// in a temporary folder (its own CA and server certificate, one account "keiri" with the password
// "secret", a Maildir the test writes mails into) and stopped with the object. Implicit TLS and
// STARTTLS each on a port of their own. Never any other network address.
class LocalImapServer
{
public:
    LocalImapServer();
    ~LocalImapServer();
    LocalImapServer(const LocalImapServer &) = delete;
    LocalImapServer &operator=(const LocalImapServer &) = delete;

    // Why the server is not running ("dovecot is not installed", its log), or empty when it is.
    QString failure() const { return m_failure; }
    int tlsPort() const { return m_tlsPort; }
    int startTlsPort() const { return m_startTlsPort; }
    // The CA that signed the server's certificate (for 127.0.0.1), and a CA that signed nothing.
    QString caFile() const;
    QString otherCaFile() const;
    // The server's own certificate (PEM).
    QString certificateFile() const;
    static QString user() { return QStringLiteral("keiri"); }
    static QByteArray password() { return QByteArrayLiteral("secret"); }

    // Puts a mail into the folder ("INBOX" or another, named as IMAP writes it), read already or not,
    // arrived at that time (now when not given); its file name.
    QString deliver(const QByteArray &mail, bool seen = false, const QString &folder = QStringLiteral("INBOX"),
                    const QDateTime &arrived = {});
    // How many mails the folder holds.
    int count(const QString &folder = QStringLiteral("INBOX")) const;
    // Whether the server holds the mail of that file as read (its Maildir flags).
    bool isSeen(const QString &file) const;
    // The folder is made anew: the server gives it another UIDVALIDITY.
    void renewFolder(const QString &folder = QStringLiteral("INBOX"));

private:
    QString maildir(const QString &folder) const;
    bool run(const QStringList &arguments, QString &output);

    QTemporaryDir m_folder;
    QString m_failure;
    int m_tlsPort = 0;
    int m_startTlsPort = 0;
    int m_delivered = 0;
};

} // namespace hozonix::test
