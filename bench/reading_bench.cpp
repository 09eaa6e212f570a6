// Reads the reading test set (tests/support/invoice_set, written by make_invoice_set) and prints
// the share of correct suggestions for the date, the amount and the supplier, by kind of file, and
// the time per page; then what the separate reader process costs: a request's round trip on a warm
// reader, a reader's start, the drop-to-suggestion time of a text PDF, and OCR of one scanned page
// against the tesseract command on the same picture. Usage: hozonix_bench_reading FOLDER
#include "application/services/reading/document_suggestions.h"
#include "application/services/reading/document_reader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;
using namespace hozonix;

namespace {

struct Truth
{
    QString name;
    QDate date;
    qint64 amount = 0;
    QString supplier;
    bool allowedToFail = false;
};

struct Tally
{
    int files = 0;
    int dates = 0;
    int amounts = 0;
    int suppliers = 0;
    qint64 milliseconds = 0;
    qint64 slowest = 0;

    void print(const char *kind) const
    {
        if (files == 0)
            return;
        std::printf("| %s | %d | %.0f %% | %.0f %% | %.0f %% | %.2f s | %.2f s |\n", kind, files, 100.0 * dates / files,
                    100.0 * amounts / files, 100.0 * suppliers / files, milliseconds / 1000.0 / files,
                    slowest / 1000.0);
    }
};

QList<Truth> readTruth(const QDir &folder)
{
    QFile file(folder.filePath(u"truth.tsv"_s));
    QList<Truth> truths;
    if (!file.open(QIODevice::ReadOnly))
        return truths;
    QTextStream in(&file);
    in.readLine();
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().split(u'\t');
        if (cells.size() < 7)
            continue;
        truths.append({ cells[0], QDate::fromString(cells[2], u"yyyy-MM-dd"_s), cells[3].toLongLong(), cells[4],
            cells[6] == u"1"_s });
    }
    return truths;
}

void measure(const DocumentReader &reader, const QString &path, const Truth &truth, Tally &tally, bool verbose)
{
    QElapsedTimer timer;
    timer.start();
    const ReadDocument read = reader.read(path);
    const qint64 elapsed = timer.elapsed();
    const DocumentSuggestions suggested = DocumentSuggestions::fromText(read.text, {});
    ++tally.files;
    tally.milliseconds += elapsed;
    tally.slowest = std::max(tally.slowest, elapsed);
    const bool date = suggested.tradingDate == truth.date;
    const bool amount = suggested.amount == truth.amount;
    const bool supplier = suggested.supplier == truth.supplier;
    tally.dates += date;
    tally.amounts += amount;
    tally.suppliers += supplier;
    if (verbose && !(date && amount && supplier))
        std::fprintf(stderr, "%s: date %s amount %s supplier %s\n", qPrintable(QFileInfo(path).fileName()),
                     qPrintable(suggested.tradingDate ? suggested.tradingDate->toString(Qt::ISODate) : u"-"_s),
                     suggested.amount ? qPrintable(QString::number(*suggested.amount)) : "-",
                     qPrintable(suggested.supplier.value_or(u"-"_s)));
    if (verbose && !(date && amount && supplier))
        std::fprintf(stderr, "----\n%s\n----\n", qPrintable(read.failure.isEmpty() ? read.text : read.failure));
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// Milliseconds of `work`, the median of `rounds`.
template<typename Work>
qint64 timed(int rounds, Work work)
{
    QList<qint64> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.elapsed());
    }
    return median(times);
}

void measureReaderProcess(const QDir &folder, const Truth &first)
{
    const std::atomic_bool stop = false;
    const QString pdf = folder.filePath(first.name % u".pdf"_s);
    const QString picture = folder.filePath(first.name % u".jpg"_s);
    // Each reading thread keeps its reader; a thread of its own starts one anew.
    const auto readOnNewThread = [&](const QString &path) {
        std::thread([&] { DocumentReader(ReadingLimits {}, stop).read(path); }).join();
    };
    const DocumentReader reader(ReadingLimits {}, stop);
    reader.read(pdf);
    const qint64 check = timed(30, [&] { reader.check(pdf); });
    const qint64 warm = timed(30, [&] { DocumentSuggestions::fromText(reader.read(pdf).text, {}); });
    const qint64 cold = timed(10, [&] { readOnNewThread(pdf); });
    reader.read(picture);
    const qint64 ocr = timed(5, [&] { reader.read(picture); });
    QProcess tesseract;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"OMP_THREAD_LIMIT"_s, u"1"_s);
    tesseract.setProcessEnvironment(environment);
    bool ran = true;
    const qint64 command = timed(5, [&] {
        tesseract.start(u"tesseract"_s, { picture, u"-"_s, u"-l"_s, u"jpn+eng"_s, u"--psm"_s, u"3"_s, u"--dpi"_s, u"300"_s });
        ran = tesseract.waitForFinished(-1) && tesseract.exitCode() == 0 && ran;
    });
    std::printf("\n| the reader process | ms |\n|---|---|\n");
    std::printf("| open check of a one-page text PDF, warm reader (round trip) | %lld |\n", check);
    std::printf("| drop to suggestion, text PDF, warm reader | %lld |\n", warm);
    std::printf("| drop to suggestion, text PDF, reader started for it | %lld |\n", cold);
    std::printf("| OCR of a 200 dpi scan through the reader (orientation + text) | %lld |\n", ocr);
    if (ran)
        std::printf("| the same picture, tesseract command (jpn+eng, psm 3, one thread) | %lld (reader %.2fx) |\n",
                    command, command > 0 ? double(ocr) / double(command) : 0.0);
    else
        std::printf("| the same picture, tesseract command | not run (the tesseract command is missing) |\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: hozonix_bench_reading FOLDER [--verbose]\n");
        return 2;
    }
    const QDir folder(arguments[1]);
    const bool verbose = arguments.contains(u"--verbose"_s);
    const std::atomic_bool stop = false;
    const DocumentReader reader(ReadingLimits {}, stop);
    Tally pdfs;
    Tally pictures;
    Tally hard;
    for (const Truth &truth : readTruth(folder)) {
        measure(reader, folder.filePath(truth.name % u".pdf"_s), truth, truth.allowedToFail ? hard : pdfs, verbose);
        measure(reader, folder.filePath(truth.name % u".jpg"_s), truth, truth.allowedToFail ? hard : pictures, verbose);
    }
    std::printf("| files | count | date | amount | supplier | time per page | slowest page |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    pdfs.print("text PDFs");
    pictures.print("pictures (200 dpi scans, JPEG)");
    hard.print("vertical text (allowed to fail)");
    const QList<Truth> truths = readTruth(folder);
    if (!truths.isEmpty())
        measureReaderProcess(folder, truths.constFirst());
    return 0;
}
