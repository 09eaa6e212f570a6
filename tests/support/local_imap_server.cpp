/*
 * Runs a private Dovecot out of a temporary folder and handles its mails as plain files. The
 * constructor makes the certificates, picks the ports, writes the configuration and starts the
 * server; the first step that fails leaves its reason in m_failure and ends the work. Later calls
 * do not speak IMAP: they write, list or remove files in the Maildir that the server reads. The
 * destructor stops the server while its folder still exists.
 */
#include "local_imap_server.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace hozonix::test {

namespace {

// A port nobody listens on now (the kernel's choice for a socket bound to port 0).
int freePort()
{
    // bind() with port 0 lets the kernel choose, and getsockname() then tells which port it was,
    // in network byte order. The result is 0 when either call fails. The socket is closed again so
    // that Dovecot can bind the port itself.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

// Replaces what the file held; a write that takes fewer bytes than given counts as a failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The account that owns the mail: Dovecot refuses to serve mail as root.
std::pair<uid_t, gid_t> mailOwner()
{
    // Without root the mail stays with the user who runs the tests, and the later chown calls
    // change nothing. As root it goes to the "dovecot" account, or to 65534 when there is none.
    if (::geteuid() != 0)
        return { ::geteuid(), ::getegid() };
    const passwd *dovecot = ::getpwnam("dovecot");
    return dovecot ? std::pair(dovecot->pw_uid, dovecot->pw_gid) : std::pair(uid_t(65534), gid_t(65534));
}

} // namespace

// The first argument is the program. It succeeds only if it ends by itself within 30 seconds with
// exit code 0; `output` gets both of its channels, so error messages reach m_failure.
bool LocalImapServer::run(const QStringList &arguments, QString &output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(arguments.first(), arguments.mid(1));
    const bool ended = process.waitForFinished(30000);
    output = QString::fromLocal8Bit(process.readAll());
    return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

LocalImapServer::LocalImapServer()
{
    // Looks in these two folders instead of PATH, which often lacks /usr/sbin for an ordinary
    // user.
    const QString dovecot = QStandardPaths::findExecutable(u"dovecot"_s, { u"/usr/sbin"_s, u"/usr/bin"_s });
    if (dovecot.isEmpty()) {
        m_failure = u"dovecot is not installed (Debian's dovecot-imapd)"_s;
        return;
    }
    const QDir folder(m_folder.path());
    QString output;
    // A CA of the tests and a certificate it signed for 127.0.0.1; another CA that signed nothing.
    const auto ca = [&](const QString &name) {
        // "-nodes" leaves the key without a passphrase, so nothing stops to ask for one. The
        // certificate signs itself and lasts two days.
        return run({ u"openssl"_s, u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"2"_s,
                     u"-subj"_s, u"/CN=Hozonix Test Mail CA "_s + name, u"-keyout"_s, folder.filePath(name + u"-key.pem"_s),
                     u"-out"_s, folder.filePath(name + u".pem"_s) },
                   output);
    };
    // The order matters: the CA and the signing request must exist before the last command signs.
    // The address goes in through an extension file because "x509 -req" is given it there and
    // clients compare the IP with subjectAltName, not with the common name. The chain stops at the
    // first failure, so `output` still holds the message of the command that failed.
    if (!ca(u"ca"_s) || !ca(u"other-ca"_s)
        || !run({ u"openssl"_s, u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-subj"_s, u"/CN=127.0.0.1"_s,
                  u"-keyout"_s, folder.filePath(u"server-key.pem"_s), u"-out"_s, folder.filePath(u"server.csr"_s) },
                output)
        || !writeFile(folder.filePath(u"server.ext"_s), "subjectAltName=IP:127.0.0.1\n")
        || !run({ u"openssl"_s, u"x509"_s, u"-req"_s, u"-in"_s, folder.filePath(u"server.csr"_s), u"-CA"_s,
                  folder.filePath(u"ca.pem"_s), u"-CAkey"_s, folder.filePath(u"ca-key.pem"_s), u"-CAcreateserial"_s,
                  u"-days"_s, u"2"_s, u"-extfile"_s, folder.filePath(u"server.ext"_s), u"-out"_s,
                  folder.filePath(u"server.pem"_s) },
                output)) {
        m_failure = u"the test certificates could not be made: "_s + output;
        return;
    }
    // Dovecot's own accounts read the account list and serve the Maildir.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                             | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                             | QFileDevice::ExeGroup);
    const auto [uid, gid] = mailOwner();
    // A Maildir consists of cur, new and tmp; "run" and "state" keep the server's sockets and
    // state away from an installed Dovecot's.
    for (const QString &sub : { u"run"_s, u"state"_s, u"home/keiri/Maildir/cur"_s, u"home/keiri/Maildir/new"_s,
                                u"home/keiri/Maildir/tmp"_s })
        folder.mkpath(sub);
    // Both ports are needed before the configuration is put together, as it names them.
    m_tlsPort = freePort();
    m_startTlsPort = freePort();
    const QByteArray path = QFile::encodeName(folder.path());
    // "<" makes Dovecot read the value from the file. The port in the instance name keeps servers
    // running side by side apart. Without root Dovecot cannot change accounts, so its internal
    // users are set to the current one. The static userdb gives every login the owner found above,
    // and first_valid_uid = 0 admits system accounts, whose low ids Dovecot would refuse by
    // default.
    const QByteArray config = "protocols = imap\n"
                              "listen = 127.0.0.1\n"
                              "base_dir = " + path + "/run\n"
                              "state_dir = " + path + "/state\n"
                              "log_path = " + path + "/dovecot.log\n"
                              "instance_name = hozonix-test-" + QByteArray::number(m_tlsPort) + "\n"
                              "ssl = yes\n"
                              "ssl_cert = <" + path + "/server.pem\n"
                              "ssl_key = <" + path + "/server-key.pem\n"
                              "disable_plaintext_auth = no\n"
                              "auth_mechanisms = plain login\n"
                              + (::geteuid() == 0 ? QByteArray("default_internal_user = dovecot\ndefault_login_user = dovenull\n")
                                                  : "default_internal_user = " + QByteArray(::getpwuid(::geteuid())->pw_name)
                                                      + "\ndefault_login_user = " + QByteArray(::getpwuid(::geteuid())->pw_name) + "\n")
                              + "service imap-login {\n"
                                "  inet_listener imap {\n    port = " + QByteArray::number(m_startTlsPort) + "\n  }\n"
                                "  inet_listener imaps {\n    port = " + QByteArray::number(m_tlsPort) + "\n    ssl = yes\n  }\n"
                                "}\n"
                                "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " + path + "/passwd\n}\n"
                                "userdb {\n  driver = static\n  args = uid=" + QByteArray::number(uid) + " gid="
                              + QByteArray::number(gid) + " home=" + path + "/home/%u\n}\n"
                                "mail_location = maildir:~/Maildir\n"
                                "first_valid_uid = 0\n";
    if (!writeFile(folder.filePath(u"dovecot.conf"_s), config)
        || !writeFile(folder.filePath(u"passwd"_s), "keiri:{PLAIN}secret\n")) {
        m_failure = u"the server's configuration could not be written"_s;
        return;
    }
    // The walk returns what lies below "home" but not "home" itself, which therefore gets its
    // owner separately. Only folders exist at this point; deliver() sets the owner of the mails.
    QDirIterator walk(folder.filePath(u"home"_s), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    ::chown(QFile::encodeName(folder.filePath(u"home"_s)).constData(), uid, gid);
    while (walk.hasNext())
        ::chown(QFile::encodeName(walk.next()).constData(), uid, gid);
    // Dovecot puts itself in the background, so the command returns once the server is up. On
    // failure its log is added, because the command's own output may not tell the cause.
    if (!run({ dovecot, u"-c"_s, folder.filePath(u"dovecot.conf"_s) }, output)) {
        QFile log(folder.filePath(u"dovecot.log"_s));
        m_failure = u"dovecot did not start: "_s + output + (log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString());
    }
}

LocalImapServer::~LocalImapServer()
{
    // A failed start leaves nothing to stop. The temporary folder is a member and is removed only
    // after this body, so doveadm can still find this server through its configuration.
    if (m_failure.isEmpty()) {
        QString output;
        run({ u"doveadm"_s, u"-c"_s, QDir(m_folder.path()).filePath(u"dovecot.conf"_s), u"stop"_s }, output);
    }
}

QString LocalImapServer::caFile() const
{
    return QDir(m_folder.path()).filePath(u"ca.pem"_s);
}

QString LocalImapServer::otherCaFile() const
{
    return QDir(m_folder.path()).filePath(u"other-ca.pem"_s);
}

QString LocalImapServer::certificateFile() const
{
    return QDir(m_folder.path()).filePath(u"server.pem"_s);
}

// Follows the Maildir++ layout: INBOX is the Maildir itself, and another folder such as "Archive"
// is its subfolder ".Archive".
QString LocalImapServer::maildir(const QString &folder) const
{
    const QString root = QDir(m_folder.path()).filePath(u"home/keiri/Maildir"_s);
    return folder == u"INBOX"_s ? root : root % u"/."_s % folder;
}

QString LocalImapServer::deliver(const QByteArray &mail, bool seen, const QString &folder, const QDateTime &arrived)
{
    const QString box = maildir(folder);
    const auto [owner, group] = mailOwner();
    // Creates the folder if it is new. The server must own all three, as it moves mails from new
    // to cur and renames them when their flags change.
    for (const QString &sub : { u"cur"_s, u"new"_s, u"tmp"_s }) {
        QDir().mkpath(box % u'/' % sub);
        ::chown(QFile::encodeName(box % u'/' % sub).constData(), owner, group);
    }
    ::chown(QFile::encodeName(box).constData(), owner, group);
    // The counter keeps names apart when several mails arrive within one second.
    const QString name = u"%1.%2.hozonix-test"_s.arg(QDateTime::currentSecsSinceEpoch()).arg(++m_delivered);
    // Unread mail goes to "new" without flags; read mail goes to "cur" with "S" for seen after
    // ":2,". The name returned lacks this suffix, which may change later.
    const QString path = seen ? QString(box % u"/cur/"_s % name % u":2,S"_s) : QString(box % u"/new/"_s % name);
    if (!writeFile(path, mail))
        qFatal("cannot deliver %s", qPrintable(path));
    // Dovecot takes a Maildir file's time for the mail's arrival.
    if (arrived.isValid()) {
        // Opened for reading as well, because opening for writing alone would empty the mail just
        // written.
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(arrived, QFileDevice::FileModificationTime))
            qFatal("cannot date %s", qPrintable(path));
    }
    ::chown(QFile::encodeName(path).constData(), owner, group);
    return name;
}

// Leaves out tmp, where unfinished deliveries lie. A folder that does not exist counts as 0.
int LocalImapServer::count(const QString &folder) const
{
    int mails = 0;
    for (const QString &sub : { u"/cur"_s, u"/new"_s })
        mails += int(QDir(maildir(folder) % sub).entryList(QDir::Files).size());
    return mails;
}

// Looks only in the INBOX and only in "cur", so a mail still in "new", or one not found, is
// unread.
bool LocalImapServer::isSeen(const QString &file) const
{
    QDirIterator walk(maildir(u"INBOX"_s) % u"/cur"_s, QDir::Files);
    while (walk.hasNext()) {
        const QString name = QFileInfo(walk.next()).fileName();
        // deliver() returned the name without flags, so the beginning is compared. Its fixed
        // ending keeps mail 1 from matching mail 11. A file ending in ":2,FS" gives "FS", which
        // contains the S.
        if (name.startsWith(file))
            return name.section(u":2,"_s, 1).contains(u'S');
    }
    return false;
}

// Dovecot keeps the UIDs and the UIDVALIDITY in these files and builds them anew when they are
// gone. The mails stay, but UIDs a client remembered no longer apply.
void LocalImapServer::renewFolder(const QString &folder)
{
    const QDir box(maildir(folder));
    for (const QString &name : box.entryList({ u"dovecot-uidlist"_s, u"dovecot-uidvalidity*"_s, u"dovecot.index*"_s }, QDir::Files))
        QFile::remove(box.filePath(name));
}

} // namespace hozonix::test
