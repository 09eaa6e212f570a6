#pragma once

#include <QString>

namespace hozonix {

// The folders under the data root that a restore swaps: "current" (the live data), "restore"
// (an unpacked backup), "temp" (the previous live data during the swap), "before-restore" (what
// the last restore replaced, kept whole until the next one) and "before-restore.discarded" (the
// set kept before that, on its way out).
class DataFolders
{
public:
    static QString current();
    static QString restore();
    static QString temp();
    static QString kept();
    static QString discarded();
    // "mail-parts": the documents taken out of saved mails while they wait to be registered, one
    // folder per mail; made again from the mail whenever it is listed.
    static QString mailParts();
    // "mail-inbox": the mails fetched from the mailbox, each as received, watched as the intake
    // folder is (with its own "登録済み" and "除外").
    static QString mailInbox();

    // An interrupted swap left the live data in "temp" and no "current".
    static bool liveDataAwaitRecovery();
};

} // namespace hozonix
