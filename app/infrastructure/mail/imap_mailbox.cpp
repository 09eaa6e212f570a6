/*
 * Passes mailbox and keyring calls on to the functions of the mail module, which mail() fetches by
 * symbol. An ImapMailbox opens its session in the constructor and closes it in the destructor, and
 * its calls in between use that session. The keyring functions need no session, and of these only
 * store() turns a refusal by the keyring into an exception.
 */
#include "imap_mailbox.h"

#include "utilities/error_text.h"
#include "utilities/logging.h"
#include "utilities/module_library.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

const MailFunctions &mail()
{
    return module_library::functions<MailFunctions>(u"mail.so"_s, mailFunctionsSymbol, u"メールの部品を読み込めません"_s);
}

} // namespace

ImapMailbox::ImapMailbox(ImapServer server, Secret password)
    : m_password(std::move(password))
{
    // The pointer goes into the member, which lives as long as the session; the parameter
    // `password` has already been moved from.
    server.password = m_password.c_str();
    server.passwordSize = std::size_t(m_password.size());
    m_session = mail().open(server);
    if (!m_session)
        throw runtimeError(u"メールの部品を初期化できません。"_s);
}

ImapMailbox::~ImapMailbox()
{
    // Runs before m_password is destroyed. A constructor that threw never gets here, so the
    // session is not null.
    mail().close(m_session);
}

ImapAnswer ImapMailbox::command(const QByteArray &folder, const QByteArray &command, qint64 limit)
{
    return mail().command(m_session, folder, command, limit);
}

ImapAnswer ImapMailbox::fetch(const QByteArray &folder, qint64 uidValidity, qint64 uid, qint64 limit)
{
    return mail().fetch(m_session, folder, uidValidity, uid, limit);
}

ServerCertificate ImapMailbox::certificate(const ImapServer &server)
{
    return mail().certificate(server);
}

namespace mail_keyring {

bool available()
{
    return mail().keyringAvailable();
}

std::optional<Secret> password(const QString &server, const QString &user)
{
    std::optional<Secret> found;
    QString error;
    // Captures nothing, so it converts to a plain function pointer; the result travels through
    // `context`, which is &found.
    const auto take = [](void *context, const char *bytes, std::size_t size) {
        *static_cast<std::optional<Secret> *>(context) = Secret(bytes, qsizetype(size));
    };
    // A failure without an error text means no password was found, which is not worth a log line.
    if (!mail().lookUpPassword(server, user, take, &found, &error) && !error.isEmpty())
        qCInfo(lcService).noquote() << u"Keyring: "_s % error;
    return found;
}

void store(const QString &server, const QString &user, const Secret &password)
{
    QString error;
    if (!mail().storePassword(server, user, password.c_str(), &error))
        throw runtimeError(u"パスワードをキーリングに保存できません（%1）。"_s.arg(error));
}

void forget(const QString &server, const QString &user)
{
    QString error;
    if (!mail().forgetPassword(server, user, &error))
        qCInfo(lcService).noquote() << u"Keyring: "_s % error;
}

} // namespace mail_keyring

} // namespace hozonix
