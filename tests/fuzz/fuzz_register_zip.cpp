// A ZIP of the tax agency's register, opened through libzip and read to its CSV, as the import
// reads it in the program's own process.

#include "fuzz_input.h"
#include "infrastructure/registry/invoice_register_csv.h"
#include "infrastructure/registry/invoice_register_source.h"

#include <QTemporaryDir>

#include <memory>

using namespace hozonix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("register.zip"));
    if (!fuzz::writeInput(path, data, size))
        return 0;
    try {
        InvoiceRegisterSource source(path);
        std::unique_ptr<InvoiceRegisterCsv> csv;
        source.read(
            [&](const QString &name) { csv = std::make_unique<InvoiceRegisterCsv>(name, [](const InvoiceRegisterCsv::Row &) {}); },
            [&](const char *piece, qsizetype length) {
                if (csv)
                    csv->feed(piece, length);
                return true;
            });
        if (csv)
            csv->finish();
    } catch (const std::exception &) {
    }
    return 0;
}
