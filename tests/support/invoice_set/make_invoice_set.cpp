// Writes the reading test set into a folder: for each sample a PDF with a text layer and a JPEG of
// a phone photo or scan of it at 200 dpi, and "truth.tsv" with what a reader should find.
#include "invoice_set.h"
#include "reading_truth.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace hozonix;
using namespace hozonix::invoice_set;

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: make_invoice_set FOLDER [COUNT]\n");
        return 2;
    }
    const QDir folder(arguments[1]);
    folder.mkpath(u"."_s);
    const int count = arguments.size() > 2 ? arguments[2].toInt() : 32;
    QList<reading_truth::Row> truth;
    quint32 seed = 1;
    for (const InvoiceSample &sample : samples(count)) {
        writeTextPdf(sample, folder.filePath(sample.name % u".pdf"_s));
        scannedPicture(sample, 200, seed++).save(folder.filePath(sample.name % u".jpg"_s), "JPEG", 55);
        truth.append({ sample.name, sample.layout, sample.issued, sample.total, sample.issuer, sample.registrationNumber,
            sample.allowedToFail });
    }
    if (!reading_truth::write(folder, truth))
        return 1;
    std::printf("%d samples in %s\n", count, qPrintable(folder.absolutePath()));
    return 0;
}
