// Writes the reading test set into a folder: for each sample a PDF with a text layer and a JPEG of
// a phone photo or scan of it at 200 dpi, and "truth.tsv" with what a reader should find.
#include "invoice_set.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;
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
    QFile truth(folder.filePath(u"truth.tsv"_s));
    if (!truth.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream out(&truth);
    out << "name\tlayout\tdate\tamount\tsupplier\tregistration\tallowed_to_fail\n";
    quint32 seed = 1;
    for (const InvoiceSample &sample : samples(count)) {
        writeTextPdf(sample, folder.filePath(sample.name % u".pdf"_s));
        scannedPicture(sample, 200, seed++).save(folder.filePath(sample.name % u".jpg"_s), "JPEG", 55);
        out << sample.name << '\t' << sample.layout << '\t' << sample.issued.toString(u"yyyy-MM-dd"_s) << '\t'
            << sample.total << '\t' << sample.issuer << '\t' << sample.registrationNumber << '\t'
            << (sample.allowedToFail ? 1 : 0) << '\n';
    }
    std::printf("%d samples in %s\n", count, qPrintable(folder.absolutePath()));
    return 0;
}
