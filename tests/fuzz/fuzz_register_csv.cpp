// The tax agency's register as CSV, as the import reads it in the program's own process.

#include "fuzz_input.h"
#include "infrastructure/registry/invoice_register_csv.h"

using namespace hozonix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::Input input = fuzz::split(data, size);
    qint64 rows = 0;
    InvoiceRegisterCsv csv(QStringLiteral("fuzz.csv"), [&](const InvoiceRegisterCsv::Row &row) {
        // What a row hands on is whole: its texts are valid UTF-8 of the record's length.
        rows += row.number > 0 ? 1 : 0;
        volatile size_t sizes = row.name.size() + row.kana.size() + row.tradeName.size();
        (void)sizes;
    });
    try {
        fuzz::inPieces(input.rest, input.choice, [&](const char *piece, qsizetype length) { csv.feed(piece, length); });
        csv.finish();
    } catch (const InvoiceRegisterCsv::FormatError &) {
    }
    return 0;
}
