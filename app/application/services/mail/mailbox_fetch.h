#pragma once

#include "mail_settings.h"
#include "utilities/secret.h"

#include <QStringList>

#include <atomic>

namespace hozonix {

// How a look at the mailbox ended.
struct MailFetchResult
{
    enum class Outcome {
        fetched,            // every new mail is in the inbox folder (perhaps none)
        certificateUnknown, // the server's certificate is not trusted: nothing was sent to it
        loginRefused,
        busy,               // another fetch (the timer's, the window's) is running
        failed,
    };
    Outcome outcome = Outcome::failed;
    // The mails saved, as files of the inbox folder.
    QStringList saved;
    // Mails left on the server, each with why ("UID 12：64 MB を超えるため取り込みません。").
    QStringList notTaken;
    // Why it failed, in words for the user; the mails saved before stay.
    QString error;
};

// Fetches the mails new since the last fetch (by UID, within the folder's UIDVALIDITY) from the
// settings' mailbox into the inbox folder, each as received ("<UIDVALIDITY>-<UID>.eml", written
// whole before it gets its name). Nothing is deleted on the server; a mail that was unread stays
// unread unless the settings say otherwise. The progress is kept after each mail, so a fetch cut
// off resumes where it stopped; a mail already in the inbox folder (or in its 登録済み, 除外) is not
// written again. Blocks: made on a thread of its own; `cancel` ends it within a moment.
class MailboxFetch
{
public:
    // The largest mail taken, as the reader reads it.
    static constexpr qint64 largestMail = 64LL * 1024 * 1024;

    MailboxFetch(MailSettings settings, Secret password, QString inboxFolder);

    MailFetchResult run(const std::atomic_bool *cancel = nullptr);

    // The answer's reason, in words for the user.
    static QString reason(const ImapAnswer &answer, const MailSettings &settings);

private:
    MailSettings m_settings;
    Secret m_password;
    QString m_inbox;
};

} // namespace hozonix
