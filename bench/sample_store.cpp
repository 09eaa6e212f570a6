// Registers sample documents through the program's own services, and writes a few more, not
// registered, into a folder for the pending list when one is named:
// hozonix_sample_store <XDG_DATA_HOME> [count] [folder of new documents]
#include "application/services/file_data/file_data_service.h"
#include "application/services/version/version_service.h"
#include "domain/providers/file_types_list.h"
#include "utilities/clock.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace hozonix;
using namespace Qt::StringLiterals;

namespace {

// Fills a store with repeatable sample data. main prepares the environment and application, then
// for each index draws an amount, has makeFile paint a matching invoice, stores that file and
// creates its document with one to three records. Nearly every choice (date, file kind, supplier,
// group, trash) is a remainder of the index, and amounts come from one seeded generator, so equal
// arguments give equal choices. The optional last step calls makeFile alone, leaving those files
// unregistered.
const QStringList suppliers {u"株式会社山田商事"_s, u"鈴木物産株式会社"_s, u"佐藤印刷"_s, u"ＡＢＣトレーディング"_s,
                             u"有限会社田中工務店"_s, u"東京文具センター"_s, u"北海道ミルク株式会社"_s};
const QStringList items {u"事務用品"_s, u"印刷代"_s, u"部品一式"_s, u"システム保守"_s, u"配送料"_s, u"打合せ飲食"_s};

// Paints the supplier and amount into one file and returns its path; the caller passes the same
// values to the first record, so picture and record agree.
QString makeFile(const QDir &folder, int index, const QString &supplier, qint64 money)
{
    // Of four consecutive indexes two give a PDF, one a JPEG and one a PNG: index 2 becomes
    // 書類3.jpg, index 3 書類4.png.
    const QString kind = index % 4 == 3 ? u"png"_s : (index % 4 == 2 ? u"jpg"_s : u"pdf"_s);
    const QString path = folder.filePath(u"書類%1.%2"_s.arg(index + 1).arg(kind));
    const QString lines = u"請求書\n\n"_s % supplier % u" 御中\n\n金額 "_s % QString::number(money) % u" 円"_s;
    if (kind == u"pdf"_s) {
        // Declared before the painter, so it is destroyed after it: painting ends first and the
        // PDF is complete when the block is left.
        QPdfWriter writer(path);
        QPainter painter(&writer);
        QFont font(u"Noto Sans CJK JP"_s, 14);
        painter.setFont(font);
        painter.drawText(QRect(300, 300, 8000, 6000), lines);
    } else {
        QImage image(800, 1100, QImage::Format_RGB32);
        image.fill(QColor(0xfa, 0xfa, 0xf5));
        QPainter painter(&image);
        painter.setFont(QFont(u"Noto Sans CJK JP"_s, 28));
        painter.drawText(QRect(60, 60, 700, 900), lines);
        // Painting has to end before the image is saved.
        painter.end();
        image.save(path);
    }
    return path;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <data home> [count] [folder of new documents]\n", argv[0]);
        return 2;
    }
    // Set before any service runs, since Qt derives the data folder from this variable and the
    // names below.
    qputenv("XDG_DATA_HOME", argv[1]);
    QGuiApplication::setOrganizationName(u"hozonix"_s);
    QGuiApplication::setApplicationName(u"fumidex"_s);
    QGuiApplication::setApplicationVersion(u"1.0.0+8"_s);
    // Pictures and PDFs are drawn off screen: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 30;

    // Holds the painted originals only for this run; the folder is deleted with this object.
    QTemporaryDir sources;
    QRandomGenerator random(7);
    try {
        // As the program leaves a store: the version it was written by is recorded.
        VersionService().setVersion();
        FileDataService().registGroups({GroupName(u"２０２４年度決算"_s)});
        FileDataService().registGroups({GroupName(u"山田商事　案件Ａ"_s)});
        for (int i = 0; i < count; ++i) {
            // Days stop at 27, so the date is valid in every month: index 14 gives 2024-03-15
            // 09:14.
            Clock::setFixed(QDateTime(QDate(2024, 1 + i % 12, 1 + i % 27), QTime(9, i % 60)));
            const QString supplier = suppliers[i % suppliers.size()];
            const qint64 money = qint64(random.bounded(1000, 2000000));
            const QString path = makeFile(QDir(sources.path()), i, supplier, money);
            const qint64 fileType = FileTypesList::getIdByExtension(QFileInfo(path).suffix());
            FileDataService service;
            // Comes before create, which records the name returned here.
            const QString saved = service.fileSave(path, fileType);
            QList<CompleteArchive> archives;
            for (int tab = 1; tab <= 1 + i % 3; ++tab) {
                // Index 4, 13, 22 and so on get the far date 9999-12-31 instead of a day in 2024.
                const QDate trading = i % 9 == 4 ? QDate(9999, 12, 31) : QDate(2024, 1 + i % 12, 1 + (i + tab) % 27);
                archives.append({ArchivesNo(tab), DocumentTypeId(QList<qint64> {1, 2, 3, 4, 99}[(i + tab) % 5]),
                                 std::nullopt, ArchivesItemName(items[(i + tab) % items.size()]),
                                 ArchivesDenpyoNo(u"Ｎｏ．%1"_s.arg(1000 + i)), ArchivesTradingDate(QDateTime(trading, QTime())),
                                 ArchivesSuppliersName(tab == 1 ? supplier : suppliers[(i + tab) % suppliers.size()]),
                                 ArchivesMoney(tab == 1 ? money : money / (tab + 1)),
                                 i % 5 == 0 ? std::optional(ArchivesRemarks(u"再発行分"_s)) : std::nullopt});
            }
            // Seven wins over eleven: index 0 and 77 go to group 1, 11 to group 2, 1 to 0.
            const qint64 group = i % 7 == 0 ? 1 : (i % 11 == 0 ? 2 : 0);
            service.create({{GroupId(group), ElectricFileArchiveFilename(supplier % u"_"_s % QFileInfo(path).fileName()),
                             ElectricFileIsTrash(i == 3 ? 1 : 0)},
                            {FileTypeId(fileType), PhysicalFileOriginalFilename(path), PhysicalFileSaveFilename(saved)},
                            archives});
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    if (argc > 3) {
        const QDir arriving(QString::fromLocal8Bit(argv[3]));
        // Numbering continues after the registered files: with a count of 30 the first is
        // 書類31.jpg.
        for (int i = 0; i < 4; ++i)
            makeFile(arriving, count + i, suppliers[(i + 2) % suppliers.size()], qint64(random.bounded(1000, 500000)));
    }
    std::printf("registered %d documents\n", count);
    return 0;
}
