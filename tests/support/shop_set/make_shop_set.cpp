// Writes the second reading set into a folder: for each document a PDF with a text layer and a
// JPEG of a photo of it (110, 150 or 200 dpi), and "truth.tsv" with what a reader should find.
#include "reading_truth.h"
#include "shop_set.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace hozonix;
using namespace hozonix::shop_set;

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: make_shop_set FOLDER [COUNT]\n");
        return 2;
    }
    const QDir folder(arguments[1]);
    folder.mkpath(u"."_s);
    const int count = arguments.size() > 2 ? arguments[2].toInt() : 60;
    const int resolutions[] { 110, 150, 200 };
    QList<reading_truth::Row> truth;
    quint32 seed = 1;
    for (const ShopDocument &document : documents(count)) {
        writeTextPdf(document, folder.filePath(document.name % u".pdf"_s));
        photographed(document, resolutions[seed % 3], seed).save(folder.filePath(document.name % u".jpg"_s), "JPEG", 55);
        ++seed;
        truth.append({ document.name, document.layout, document.issued, document.total, document.supplier,
            document.registrationNumber, false });
    }
    if (!reading_truth::write(folder, truth))
        return 1;
    std::printf("%d documents in %s\n", count, qPrintable(folder.absolutePath()));
    return 0;
}
