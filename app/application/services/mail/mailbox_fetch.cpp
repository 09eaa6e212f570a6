/*
 * Brings the new mails of one IMAP folder into a local folder as .eml files. run() takes a lock
 * file, asks for the folder's numbering, compares it with the stored progress, searches for higher
 * UIDs and then fetches them in ascending order. That order matters: the saved lastUid means that
 * everything found up to it has been dealt with. File names built from mailbox, UIDVALIDITY and
 * UID let a later run recognise a mail that was written before its progress was saved.
 */
#include "mailbox_fetch.h"

#include "application/intake/intake_folder.h"
#include "imap_replies.h"
#include "infrastructure/mail/imap_mailbox.h"
#include "utilities/logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// A SEARCH reply of a folder of a million mails is about 8 MB.
constexpr qint64 replyLimit = 16LL * 1024 * 1024;
// A million UIDs of ten digits, each with a space, take 11 MB and so fit within replyLimit.
constexpr qsizetype uidLimit = 1'000'000;

// IMAP's dates are English whatever the locale: "4-Jan-2027".
QByteArray imapDate(const QDate &day)
{
    // The day must be valid: an invalid QDate has month 0 and would index before the array. run()
    // checks isValid() first.
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QByteArray::number(day.day()) + '-' + months[day.month() - 1] + '-' + QByteArray::number(day.year());
}

// A quoted string of IMAP: the folder's modified UTF-7 is printable ASCII, of which only these two
// need a backslash.
QByteArray quoted(QByteArray text)
{
    // Backslashes go first. The other way round, the one put before a quote would be doubled and
    // the quote would end the string early.
    text.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + text + '"';
}

// "3f2a9c01-1799072599-12.eml": the account's tag (mails of two mailboxes never share a name), the
// folder's UIDVALIDITY and the mail's UID.
QString mailName(const MailSettings &mail, qint64 uidValidity, qint64 uid)
{
    // The key includes port and folder, so two folders of one account get different tags as well.
    const QByteArray tag = QCryptographicHash::hash(mail.progressKey().toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
    return u"%1-%2-%3.eml"_s.arg(QString::fromLatin1(tag)).arg(uidValidity).arg(uid);
}

bool alreadyKept(const QDir &inbox, const QString &name)
{
    // A mail found in either subfolder counts as kept too, so moving it there does not bring it
    // back.
    return inbox.exists(name) || inbox.exists(IntakeFolder::registeredFolder % u'/' % name)
           || inbox.exists(IntakeFolder::excludedFolder % u'/' % name);
}

// Written under a hidden name, flushed to the disk, then given its name: the inbox's watcher never
// takes half a mail.
bool writeWhole(const QDir &inbox, const QString &name, const QByteArray &bytes)
{
    const QString partial = inbox.filePath(u"."_s % name % u".part"_s);
    QFile file(partial);
    // Truncate discards what an interrupted run may have left under the same partial name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // flush() hands Qt's buffer to the system and fsync() then forces it to the disk; in the other
    // order the buffered bytes would be missed. A short write fails the size comparison.
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    // QFile::rename() does not overwrite, so an existing file of that name stays and the partial
    // one is removed.
    if (!written || !QFile::rename(partial, inbox.filePath(name))) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace

MailboxFetch::MailboxFetch(MailSettings settings, Secret password, QString inboxFolder)
    : m_settings(std::move(settings))
    , m_password(std::move(password))
    , m_inbox(std::move(inboxFolder))
{
}

QString MailboxFetch::reason(const ImapAnswer &answer, const MailSettings &settings)
{
    using Outcome = ImapAnswer::Outcome;
    const QString server = u"%1:%2"_s.arg(settings.server).arg(settings.port);
    switch (answer.outcome) {
    case Outcome::unreachable:
        return u"メールサーバー %1 に接続できません（%2）。"_s.arg(server, answer.error);
    case Outcome::certificateRefused:
        return u"メールサーバー %1 の証明書を確認できません（%2）。"_s.arg(server, answer.error);
    case Outcome::loginRefused:
        return u"メールサーバー %1 にログインできません。アカウントとパスワードを確かめてください。"_s.arg(server);
    case Outcome::folderMissing:
    case Outcome::refused:
        return u"メールサーバーにフォルダ「%1」がないか、開けません。"_s.arg(settings.folder);
    case Outcome::folderChanged:
        return u"フォルダ「%1」の番号がサーバーで付け直されました。次の確認で改めて取り込みます。"_s.arg(settings.folder);
    case Outcome::tooLarge:
        return u"%1 MB を超えるため取り込みません（サーバーに残ります）。"_s.arg(largestMail / (1024 * 1024));
    case Outcome::cancelled:
        return u"取り込みを中断しました。"_s;
    case Outcome::answered:
    case Outcome::failed:
        break;
    }
    return u"メールサーバー %1 との通信に失敗しました（%2）。"_s.arg(server, answer.error);
}

MailFetchResult MailboxFetch::run(const std::atomic_bool *cancel)
{
    MailFetchResult result;
    // Returns the result gathered so far, so an error midway still lists the mails saved before
    // it. It leaves the outcome alone; a branch that needs a particular one sets it first.
    const auto fail = [&](const QString &why) {
        result.error = why;
        return result;
    };
    if (const QString problem = m_settings.problem(); !problem.isEmpty())
        return fail(problem);
    const QDir inbox(m_inbox);
    if (!inbox.mkpath(u"."_s))
        return fail(u"メールの受信フォルダ「%1」を作れません。"_s.arg(QDir::toNativeSeparators(m_inbox)));
    // The lock lies in the inbox folder, so it also holds off another process that fetches into
    // the same folder.
    QLockFile lock(inbox.filePath(u".fetching.lock"_s));
    // With 0 a lock does not go stale by age, so a long fetch keeps it. QLockFile still detects
    // one whose process is gone.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        result.outcome = MailFetchResult::Outcome::busy;
        return fail(u"別のメール取り込みが実行中です。"_s);
    }

    ImapServer server = m_settings.imapServer();
    server.cancel = cancel;
    ImapMailbox mailbox(server, m_password);
    const QByteArray folder = imap_replies::folderName(m_settings.folder);
    const auto failure = [&](const ImapAnswer &answer) {
        using Outcome = ImapAnswer::Outcome;
        if (answer.outcome == Outcome::certificateRefused)
            result.outcome = MailFetchResult::Outcome::certificateUnknown;
        else if (answer.outcome == Outcome::loginRefused)
            result.outcome = MailFetchResult::Outcome::loginRefused;
        qCWarning(lcService).noquote() << u"Mailbox: "_s % answer.error;
        return fail(reason(answer, m_settings));
    };

    // The folder's numbering first: it logs in and names the folder without selecting it.
    const ImapAnswer statusAnswer = mailbox.command({}, "STATUS " + quoted(folder) + " (UIDVALIDITY UIDNEXT)", replyLimit);
    if (statusAnswer.outcome != ImapAnswer::Outcome::answered)
        return failure(statusAnswer);
    const std::optional<imap_replies::FolderStatus> status = imap_replies::status(statusAnswer.data);
    if (!status)
        return fail(u"メールサーバーの応答を読めません（STATUS）。"_s);
    MailProgress progress = MailProgress::load(m_settings);
    // UIDs mean nothing under another UIDVALIDITY, so counting starts again from 0. A first run
    // comes here too, since its stored value is 0 and status() does not return 0.
    if (progress.uidValidity != status->uidValidity)
        progress = {status->uidValidity, 0};
    result.outcome = MailFetchResult::Outcome::fetched;
    // UIDNEXT is the number the next mail will get: with lastUid 41 and UIDNEXT 42 nothing is new
    // and no search is needed. 0 means the server did not say, so the search goes ahead.
    if (status->uidNext != 0 && status->uidNext <= progress.lastUid + 1) {
        MailProgress::save(m_settings, progress);
        return result;
    }

    // With lastUid 41 this asks for "UID 42:*". Mails that SINCE leaves out are passed over by
    // later runs once a higher UID has been taken.
    QByteArray criteria = "UID " + QByteArray::number(progress.lastUid + 1) + ":*";
    if (m_settings.since.isValid())
        criteria += " SINCE " + imapDate(m_settings.since);
    const ImapAnswer searchAnswer = mailbox.command(folder, "UID SEARCH " + criteria, replyLimit);
    if (searchAnswer.outcome != ImapAnswer::Outcome::answered)
        return failure(searchAnswer);
    const std::optional<QList<qint64>> found = imap_replies::search(searchAnswer.data, uidLimit);
    if (!found)
        return fail(u"メールサーバーの応答を読めません（SEARCH）。"_s);
    // "n:*" always names the highest UID, even one below n.
    QList<qint64> uids;
    for (const qint64 uid : *found) {
        if (uid > progress.lastUid)
            uids.append(uid);
    }
    // Fetching marks a mail as read: those that were unread are made unread again.
    QSet<qint64> unread;
    // Has to be asked before the first fetch, which would itself clear the unread state. A mail
    // that arrives between the two searches does no harm, as the set is only looked up for UIDs in
    // the list.
    if (!m_settings.markSeen && !uids.isEmpty()) {
        const ImapAnswer unseenAnswer = mailbox.command(folder, "UID SEARCH UNSEEN " + criteria, replyLimit);
        if (unseenAnswer.outcome != ImapAnswer::Outcome::answered)
            return failure(unseenAnswer);
        const std::optional<QList<qint64>> unseen = imap_replies::search(unseenAnswer.data, uidLimit);
        if (!unseen)
            return fail(u"メールサーバーの応答を読めません（SEARCH）。"_s);
        unread = QSet<qint64>(unseen->cbegin(), unseen->cend());
    }

    for (const qint64 uid : uids) {
        const QString name = mailName(m_settings, progress.uidValidity, uid);
        if (!alreadyKept(inbox, name)) {
            const ImapAnswer mail = mailbox.fetch(folder, progress.uidValidity, uid, largestMail);
            if (mail.outcome == ImapAnswer::Outcome::tooLarge) {
                // Noted without ending the run. The progress still moves past this UID, so the
                // mail is reported once and not tried again next time.
                result.notTaken << u"UID %1：%2"_s.arg(uid).arg(reason(mail, m_settings));
            } else if (mail.outcome != ImapAnswer::Outcome::answered) {
                // Storing zeros makes the next run take up the new numbering from UID 1.
                if (mail.outcome == ImapAnswer::Outcome::folderChanged)
                    MailProgress::save(m_settings, {});
                // Returning before lastUid moves leaves this mail to be tried again by the next
                // run.
                return failure(mail);
            } else if (!writeWhole(inbox, name, mail.data)) {
                return fail(u"メールを受信フォルダ「%1」に保存できません。ディスクの空きと書き込みの権限を確かめてください。"_s
                                .arg(QDir::toNativeSeparators(m_inbox)));
            } else {
                result.saved << inbox.filePath(name);
            }
            // The mail itself has been dealt with by now, so failing to reset its flag is only
            // logged.
            if (unread.contains(uid)) {
                const ImapAnswer restored = mailbox.command(folder, "UID STORE " + QByteArray::number(uid) + R"( -FLAGS.SILENT (\Seen))", replyLimit);
                if (restored.outcome != ImapAnswer::Outcome::answered)
                    qCWarning(lcService).noquote() << u"Mailbox: UID %1 stays read: "_s.arg(uid) % restored.error;
            }
        }
        // Comes after the file has its final name. Saved earlier, a run cut off in between would
        // skip a mail that was not written; in this order the next run finds the file through
        // alreadyKept() and just moves on.
        progress.lastUid = uid;
        MailProgress::save(m_settings, progress);
    }
    return result;
}

} // namespace hozonix
