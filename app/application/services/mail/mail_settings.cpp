/*
 * Loads, checks and stores the mailbox settings and the fetch progress, both kept under "mail/" in
 * one INI file. Each load or save opens its own QSettings. The text of progressKey() ties progress
 * to a mailbox: MailProgress::save() stores it as "account", MailProgress::load() gives zeros when
 * it differs, and MailSettings::save() then removes the old progress. Both saves end in
 * writeOrRaise(), so a failed write surfaces as an exception.
 */
#include "mail_settings.h"

#include "utilities/error_text.h"
#include "utilities/utility_file_access.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

QSettings settings()
{
    // QSettings cannot be copied; returning the temporary directly builds it in the caller's
    // variable.
    return QSettings(QDir(UtilityFileAccess::localPath()).filePath(u"settings.ini"_s), QSettings::IniFormat);
}

QString key(const char16_t *name)
{
    return u"mail/"_s % QStringView(name);
}

MailTls tlsOf(const QString &name)
{
    // The comparison is exact, and whatever is missing or misspelled, "None" included, falls
    // through to implicit TLS, so a typo does not switch encryption off.
    if (name == u"starttls"_s)
        return MailTls::startTls;
    if (name == u"none"_s)
        return MailTls::none;
    return MailTls::implicit;
}

// A host name (letters, digits, "-" and "."), or an IPv4 or IPv6 address: nothing that could
// change what the address says.
bool hostLooksRight(const QString &host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    // Compares with ASCII ranges rather than QChar::isLetter(), which would let in letters of
    // other scripts. Brackets are refused, so an IPv6 address is written bare, as "::1".
    return std::all_of(host.cbegin(), host.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
               || c == u'.' || c == u':';
    });
}

void writeOrRaise(QSettings &stored)
{
    // setValue() only changes values in memory; sync() writes them, so status() has to be asked
    // after it.
    stored.sync();
    if (stored.status() != QSettings::NoError)
        throw runtimeError(u"設定を保存できません。"_s);
}

} // namespace

QString MailSettings::tlsName(MailTls tls)
{
    // tlsOf() reads these names back. One changed only here would load as implicit TLS.
    switch (tls) {
    case MailTls::startTls:
        return u"starttls"_s;
    case MailTls::none:
        return u"none"_s;
    case MailTls::implicit:
        break;
    }
    return u"implicit"_s;
}

MailSettings MailSettings::load()
{
    QSettings stored = settings();
    MailSettings mail;
    mail.server = stored.value(key(u"server")).toString().trimmed();
    mail.tls = tlsOf(stored.value(key(u"tls")).toString());
    // The default depends on mail.tls, so that is read first: "starttls" without a port gives 143.
    // A port that is not a number becomes 0, which problem() reports.
    mail.port = stored.value(key(u"port"), defaultPort(mail.tls)).toInt();
    mail.caFile = stored.value(key(u"caFile")).toString();
    mail.pinnedKey = stored.value(key(u"pinnedKey")).toString().toLatin1();
    mail.fingerprint = stored.value(key(u"fingerprint")).toString();
    mail.user = stored.value(key(u"user")).toString();
    const QString folder = stored.value(key(u"folder")).toString();
    mail.folder = folder.isEmpty() ? u"INBOX"_s : folder;
    // A missing or malformed day gives an invalid QDate, which stands for no lower limit.
    mail.since = QDate::fromString(stored.value(key(u"since")).toString(), Qt::ISODate);
    mail.markSeen = stored.value(key(u"markSeen"), false).toBool();
    return mail;
}

void MailSettings::save() const
{
    QSettings stored = settings();
    // Server, user, port and folder make up the key. Changing port 993 to 143 drops the progress
    // below; changing only "since" or "markSeen" keeps it.
    const bool sameFolder = stored.value(key(u"account")).toString() == progressKey();
    stored.setValue(key(u"server"), server);
    stored.setValue(key(u"port"), port);
    stored.setValue(key(u"tls"), tlsName(tls));
    stored.setValue(key(u"caFile"), caFile);
    stored.setValue(key(u"pinnedKey"), QString::fromLatin1(pinnedKey));
    stored.setValue(key(u"fingerprint"), fingerprint);
    stored.setValue(key(u"user"), user);
    stored.setValue(key(u"folder"), folder);
    stored.setValue(key(u"since"), since.isValid() ? since.toString(Qt::ISODate) : QString());
    stored.setValue(key(u"markSeen"), markSeen);
    if (!sameFolder) {
        stored.remove(key(u"account"));
        stored.remove(key(u"uidValidity"));
        stored.remove(key(u"lastUid"));
    }
    writeOrRaise(stored);
}

QString MailSettings::progressKey() const
{
    return account() % u':' % QString::number(port) % u'/' % folder;
}

QString MailSettings::account() const
{
    return user % u'@' % server;
}

QString MailSettings::problem() const
{
    if (server.isEmpty())
        return u"サーバー名を入力してください。"_s;
    if (!hostLooksRight(server))
        return u"サーバー名に使えない文字があります（英数字・「-」・「.」のみ）。"_s;
    if (port < 1 || port > 65535)
        return u"ポート番号は 1〜65535 で指定してください。"_s;
    if (user.isEmpty())
        return u"アカウント（ユーザー名）を入力してください。"_s;
    if (std::any_of(user.cbegin(), user.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return u"アカウントに制御文字は使えません。"_s;
    if (!caFile.isEmpty() && !QFileInfo(caFile).isFile())
        return u"CA 証明書のファイル「%1」がありません。"_s.arg(QDir::toNativeSeparators(caFile));
    return {};
}

ImapServer MailSettings::imapServer() const
{
    ImapServer imap;
    imap.host = server;
    imap.port = port;
    imap.tls = tls;
    imap.caFile = caFile;
    imap.pinnedKey = pinnedKey;
    imap.user = user;
    return imap;
}

MailProgress MailProgress::load(const MailSettings &mail)
{
    QSettings stored = settings();
    // The zeros match no real UIDVALIDITY, so the next fetch starts from UID 1.
    if (stored.value(key(u"account")).toString() != mail.progressKey())
        return {};
    return {stored.value(key(u"uidValidity")).toLongLong(), stored.value(key(u"lastUid")).toLongLong()};
}

void MailProgress::save(const MailSettings &mail, const MailProgress &progress)
{
    QSettings stored = settings();
    // The key is written along with the numbers, so load() can tell whose they are.
    stored.setValue(key(u"account"), mail.progressKey());
    stored.setValue(key(u"uidValidity"), progress.uidValidity);
    stored.setValue(key(u"lastUid"), progress.lastUid);
    writeOrRaise(stored);
}

} // namespace hozonix
