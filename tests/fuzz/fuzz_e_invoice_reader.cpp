// An e-invoice's XML as hozonix-reader reads it (Qt's stream reader, no DTD, within the reader's
// limits): whatever the bytes.

#include "e_invoice_reader.h"
#include "fuzz_input.h"

#include <QJsonArray>

#include <sys/mman.h>
#include <unistd.h>

using namespace hozonix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int file = ::memfd_create("invoice", MFD_CLOEXEC);
    if (file < 0)
        return 0;
    if (::write(file, data, size) == ssize_t(size)) {
        const EInvoiceContents invoice = readEInvoice(file);
        if (invoice.invoice.value(u"lines").toArray().size() > e_invoice_limits::maxLines
            || (!invoice.failure.isEmpty() && !invoice.invoice.isEmpty()))
            __builtin_trap();
    }
    ::close(file);
    return 0;
}
