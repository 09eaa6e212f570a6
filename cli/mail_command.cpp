/*
 * Saves the new mails of an IMAP mailbox as files in the store's mail inbox. The stored settings
 * are loaded first and the options given are laid over them, so the checks, the keyring lookup and
 * the fetch all work on the merged result. Messages go to standard error and the paths of saved
 * mails to standard output, so a script can read the paths alone. Wrong usage leaves as a
 * UsageError and a failed fetch as a runtime error.
 */
#include "mail_command.h"

#include "cli_commands.h"
#include "cli_output.h"
#include "command_parser.h"
#include "password_input.h"

#include "application/services/mail/mailbox_fetch.h"
#include "infrastructure/mail/imap_mailbox.h"
#include "utilities/data_folders.h"
#include "utilities/error_text.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace hozonix::cli {

namespace {

// The comparison is exact, case included; nullopt means no mode has that name, and the caller
// turns it into a usage error.
std::optional<MailTls> tlsNamed(const QString &name)
{
    // A mode missing from this list would be refused by --tls.
    for (const MailTls tls : {MailTls::implicit, MailTls::startTls, MailTls::none}) {
        if (MailSettings::tlsName(tls) == name)
            return tls;
    }
    return std::nullopt;
}

int fetchCommand(const QStringList &arguments)
{
    CommandParser command(u"mail fetch"_s,
        say(u"メールサーバー（IMAP）の新しいメールを、保存データのメールの受信フォルダ（mail-inbox）に届いたままの形で保存します。"
            "Hozonix の画面では、その添付と本文が書類のメールが取り込み待ちになります。サーバーのメールは消しません。"
            "省略したオプションは settings.ini の [mail] の値を使います。"_s,
            u"Saves the mailbox's new mails (IMAP), each as received, into the store's mail inbox (mail-inbox), where "
            "Hozonix lists their attachments, and mails that are records themselves, as pending. Nothing is deleted on "
            "the server. Options left out take the values of [mail] in settings.ini."_s));
    QCommandLineParser &parser = command.parser();
    parser.addOptions({
        { u"server"_s, say(u"サーバー名。"_s, u"The server's name."_s), u"HOST"_s },
        { u"port"_s, say(u"ポート番号（既定：implicit は 993、ほかは 143）。"_s, u"The port (993 for implicit, else 143)."_s), u"N"_s },
        { u"tls"_s, say(u"暗号化：implicit、starttls、none（暗号化なし：パスワードが読める形で送られます）。"_s,
                        u"Encryption: implicit, starttls, or none (the password then travels readable)."_s), u"MODE"_s },
        { u"ca-file"_s, say(u"サーバーの証明書を確かめる認証局の証明書（PEM）。"_s, u"The CA certificates (PEM) the server's must chain to."_s), u"FILE"_s },
        { u"user"_s, say(u"アカウント。"_s, u"The account."_s), u"NAME"_s },
        { u"folder"_s, say(u"フォルダ（既定 INBOX）。"_s, u"The folder (INBOX by default)."_s), u"NAME"_s },
        { u"if-configured"_s, say(u"メール取り込みが設定されていなければ、何もせずに終わります（タイマー用）。"_s,
                                  u"Do nothing when no mailbox is set (for the timer)."_s) },
    });
    // The option is built beside passwordFrom, which looks it up by the same name.
    parser.addOption(passwordFileOption(
        say(u"パスワードをこのファイルの1行目から読みます（- は標準入力）。省略時はキーリングのパスワードを使います。"_s,
            u"Read the password from the first line of this file (- for standard input); the keyring's without it."_s)));
    if (!command.parse(arguments))
        return succeeded;
    // Refused rather than ignored, so a value typed without its option name does not go unnoticed.
    if (!command.positional().isEmpty())
        throw UsageError { say(u"引数が多すぎます。"_s, u"Too many arguments."_s) };

    MailSettings mail = MailSettings::load();
    // One of the two options is enough to count as a request: with --if-configured and only
    // --server, the run goes on and a missing account is reported.
    const bool fromSettings = !command.isSet(u"server"_s) && !command.isSet(u"user"_s);
    // Ends with the success code, so a timer on a machine without a mailbox does not report a
    // failure. The options below are not checked in that case.
    if (command.isSet(u"if-configured"_s) && !mail.configured() && fromSettings)
        return succeeded;
    if (command.isSet(u"tls"_s)) {
        const std::optional<MailTls> tls = tlsNamed(command.value(u"tls"_s));
        if (!tls)
            throw UsageError { say(u"--tls には implicit、starttls、none のどれかを指定してください。"_s,
                                   u"--tls takes implicit, starttls or none."_s) };
        // The port follows the mode only when the mode changes. With implicit and port 1993
        // stored, --tls implicit keeps 1993, while --tls starttls moves to that mode's default.
        if (*tls != mail.tls && !command.isSet(u"port"_s))
            mail.port = MailSettings::defaultPort(*tls);
        mail.tls = *tls;
    }
    if (command.isSet(u"server"_s)) {
        const QString server = command.value(u"server"_s).trimmed();
        // A certificate accepted for one server is not taken for another.
        if (server.compare(mail.server, Qt::CaseInsensitive) != 0)
            mail.pinnedKey.clear();
        // Set only after the comparison above, which needs the previous name.
        mail.server = server;
    }
    if (command.isSet(u"port"_s)) {
        // toInt clears ok for text that is not a number, so "abc" is refused, as are 0 and 65536.
        bool ok = false;
        mail.port = command.value(u"port"_s).toInt(&ok);
        if (!ok || mail.port < 1 || mail.port > 65535)
            throw UsageError { say(u"--port には 1〜65535 の数を指定してください。"_s, u"--port takes a number from 1 to 65535."_s) };
    }
    if (command.isSet(u"ca-file"_s))
        mail.caFile = command.value(u"ca-file"_s);
    if (command.isSet(u"user"_s))
        mail.user = command.value(u"user"_s);
    if (command.isSet(u"folder"_s))
        mail.folder = command.value(u"folder"_s);
    // Either value may come from either source, such as --server with the stored account.
    if (mail.server.isEmpty() || mail.user.isEmpty())
        throw UsageError { say(u"サーバーとアカウントを、--server と --user か settings.ini の [mail] で指定してください。"_s,
                               u"Give the server and the account, with --server and --user or in [mail] of settings.ini."_s) };
    // Checked before the password is read, so nobody types one for settings that cannot be used.
    if (const QString problem = mail.problem(); !problem.isEmpty())
        throw UsageError { problem };
    if (mail.tls == MailTls::none)
        tell(say(u"警告：暗号化なしで接続します。パスワードとメールが読める形で送られます。"_s,
                 u"Warning: connecting without encryption; the password and the mails travel readable."_s));

    // Empty here means --password-file was left out, since passwordFrom throws on an empty
    // password.
    Secret password = passwordFrom(command);
    if (password.isEmpty()) {
        // Looked up under the merged server and account, so --user needs a password kept for that
        // account.
        std::optional<Secret> kept = mail_keyring::password(mail.server, mail.user);
        if (!kept)
            throw runtimeError(say(u"パスワードがありません。--password-file で渡すか、Hozonix の設定画面で保存してください（キーリング）。"_s,
                                   u"No password: give it with --password-file, or save it in Hozonix's settings (the keyring)."_s));
        password = std::move(*kept);
    }
    const MailFetchResult result = MailboxFetch(mail, password, DataFolders::mailInbox()).run();
    // Reported before the outcome is checked, so these lines show even when the fetch failed.
    for (const QString &left : result.notTaken)
        tell(left);
    if (result.outcome != MailFetchResult::Outcome::fetched) {
        QString reason = result.error;
        if (result.outcome == MailFetchResult::Outcome::certificateUnknown)
            reason += say(u" Hozonix の設定画面の「証明書を確認」で信頼するか、--ca-file で認証局を指定してください。"_s,
                          u" Accept it with 証明書を確認 in Hozonix's settings, or name its CA with --ca-file."_s);
        throw runtimeError(reason);
    }
    tell(say(u"新しいメール %1 通を %2 に保存しました。"_s, u"%1 new mails saved in %2."_s)
             .arg(result.saved.size())
             .arg(QDir::toNativeSeparators(DataFolders::mailInbox())));
    // One path a line; with no new mail nothing is printed here and the command still succeeds.
    for (const QString &saved : result.saved)
        std::fprintf(stdout, "%s\n", qPrintable(QDir::toNativeSeparators(saved)));
    return succeeded;
}

} // namespace

int mailCommand(const QStringList &arguments)
{
    // value(0) gives an empty string when nothing follows "mail", which ends in the usage error
    // below.
    const QString action = arguments.value(0);
    if (action != u"fetch"_s) {
        if (action == u"--help"_s || action == u"-h"_s) {
            std::fprintf(stdout, "%s\n", qPrintable(say(u"使い方: hozonix-cli mail fetch [オプション]（hozonix-cli mail fetch --help）"_s,
                                                     u"Usage: hozonix-cli mail fetch [options] (hozonix-cli mail fetch --help)"_s)));
            return succeeded;
        }
        throw UsageError { say(u"mail の後に fetch を指定してください。"_s, u"mail takes fetch."_s) };
    }
    return fetchCommand(arguments.mid(1));
}

} // namespace hozonix::cli
