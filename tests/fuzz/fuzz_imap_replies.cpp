// An IMAP server's replies as the program reads them (STATUS and SEARCH): whatever the bytes,
// within the bounds, never a number out of range.

#include "application/services/mail/imap_replies.h"
#include "fuzz_input.h"

using namespace hozonix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto status = imap_replies::status(reply); status && (status->uidValidity < 1 || status->uidValidity > 0xFFFFFFFFLL))
        __builtin_trap();
    if (const auto found = imap_replies::search(reply, 100)) {
        if (found->size() > 100)
            __builtin_trap();
        for (qsizetype at = 1; at < found->size(); ++at) {
            if (found->at(at - 1) >= found->at(at))
                __builtin_trap();
        }
    }
    static_cast<void>(imap_replies::folderName(QString::fromUtf8(reply)));
    return 0;
}
