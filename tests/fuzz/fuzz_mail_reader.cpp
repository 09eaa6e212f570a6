// A saved mail as hozonix-reader parses it (GMime, then the reader's own walk over the parts, its
// Japanese decoding and its HTML to text): whatever the bytes, within the reader's limits.

#include "fuzz_input.h"
#include "html_text.h"
#include "mail_reader.h"

#include <sys/mman.h>
#include <unistd.h>

using namespace hozonix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int file = ::memfd_create("mail", MFD_CLOEXEC);
    if (file < 0)
        return 0;
    if (::write(file, data, size) == ssize_t(size)) {
        const MailContents mail = readMail(file);
        qsizetype held = 0;
        for (const MailAttachment &attachment : mail.attachments)
            held += attachment.bytes.size();
        if (held > qsizetype(size) || mail.body.size() > mail_limits::maxBodyCharacters
            || mail.attachments.size() > mail_limits::maxParts)
            __builtin_trap();
        static_cast<void>(htmlToText(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size))));
    }
    ::close(file);
    return 0;
}
