// Reads reading test sets (tests/support/invoice_set by make_invoice_set, tests/support/shop_set by
// make_shop_set) and prints the share of correct suggestions for the date, the amount and the
// supplier, by kind of file, for each set and for all together, with the time per page; then how
// well suppliers are learned: a document gets the supplier chosen for the earlier documents with its
// registration or telephone number, or the remembered name it shows (OCR's slips allowed); then what
// the separate reader process costs: a request's round trip on a warm reader, a reader's start, the
// drop-to-suggestion time of a text PDF, and OCR of one scanned page against the tesseract command
// on the same picture. Usage: hozonix_bench_reading FOLDER... [--verbose]
#include "application/services/reading/document_suggestions.h"
#include "application/services/reading/document_reader.h"
#include "application/services/reading/supplier_clues.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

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

    void print(const char *set, const char *kind) const
    {
        if (files == 0)
            return;
        std::printf("| %s | %s | %d | %.0f %% | %.0f %% | %.0f %% | %.2f s | %.2f s |\n", set, kind, files, 100.0 * dates / files,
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

// What the reader gave for a file, and how long it took.
struct Reading
{
    QString text;
    qint64 milliseconds = 0;
};

Reading readTimed(const DocumentReader &reader, const QString &path, bool verbose)
{
    QElapsedTimer timer;
    timer.start();
    const ReadDocument read = reader.read(path);
    const qint64 elapsed = timer.elapsed();
    if (verbose && read.result != ReadDocument::Result::read)
        std::fprintf(stderr, "%s: %s\n", qPrintable(QFileInfo(path).fileName()), qPrintable(read.failure));
    return { read.text, elapsed };
}

void count(const Reading &reading, const Truth &truth, Tally &tally, bool verbose, const QString &path)
{
    const DocumentSuggestions suggested = DocumentSuggestions::fromText(reading.text, {});
    ++tally.files;
    tally.milliseconds += reading.milliseconds;
    tally.slowest = std::max(tally.slowest, reading.milliseconds);
    const bool date = suggested.tradingDate == truth.date;
    const bool amount = suggested.amount == truth.amount;
    const bool supplier = suggested.supplier == truth.supplier;
    tally.dates += date;
    tally.amounts += amount;
    tally.suppliers += supplier;
    if (verbose && !(date && amount && supplier))
        std::fprintf(stderr, "%s: date %s amount %s supplier %s\n----\n%s\n----\n",
                     qPrintable(QFileInfo(path).fileName()),
                     qPrintable(suggested.tradingDate ? suggested.tradingDate->toString(Qt::ISODate) : u"-"_s),
                     suggested.amount ? qPrintable(QString::number(*suggested.amount)) : "-",
                     qPrintable(suggested.supplier.value_or(u"-"_s)), qPrintable(reading.text));
}

// One set's documents as read: the text PDF and the picture of each.
struct ReadSet
{
    QString name;
    QList<Truth> truths;
    QList<Reading> pdfs;
    QList<Reading> pictures;
};

// How often the supplier suggested for a supplier's next document is right once the user stored the
// earlier ones: the clues of the stored documents and the names chosen are all that is kept.
struct LearningTally
{
    int second = 0;
    int secondRight = 0;
    int fourth = 0;
    int fourthRight = 0;
};

void countLearning(const QList<Truth> &truths, const QList<Reading> &readings, LearningTally &tally, bool verbose)
{
    QList<ClueChoice> choices;
    QStringList chosen;
    QHash<QString, int> seen;
    for (qsizetype i = 0; i < truths.size(); ++i) {
        const Truth &truth = truths[i];
        if (truth.allowedToFail)
            continue;
        const QStringList clues = supplier_clues::in(readings[i].text);
        const int earlier = seen.value(truth.supplier);
        if (earlier >= 1) {
            const DocumentSuggestions suggested = DocumentSuggestions::fromText(readings[i].text, chosen,
                supplier_clues::learned(clues, choices));
            const bool right = suggested.supplier == truth.supplier;
            if (verbose && !right)
                std::fprintf(stderr, "learning, %s: %s\n", qPrintable(truth.name),
                             qPrintable(suggested.supplier.value_or(u"-"_s)));
            ++tally.second;
            tally.secondRight += right;
            if (earlier == 3) {
                ++tally.fourth;
                tally.fourthRight += right;
            }
        }
        // The user stores the document with its true supplier.
        seen[truth.supplier] = earlier + 1;
        if (!chosen.contains(truth.supplier))
            chosen.append(truth.supplier);
        for (const QString &clue : clues)
            choices.append({ clue, truth.supplier, 1 });
    }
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

// The rules alone on a long page, with 1,000 remembered supplier names to look for (each
// allowed its slips) and the page's own clues learned.
void measureRules(const QList<ReadSet> &sets)
{
    // A dense page: the texts read, one after another, up to 3,000 characters.
    QString longest;
    for (const ReadSet &set : sets) {
        for (const QList<Reading> *readings : { &set.pdfs, &set.pictures }) {
            for (const Reading &reading : *readings) {
                if (longest.size() < 3000)
                    longest += reading.text.left(3000 - longest.size()) + u'\n';
            }
        }
    }
    const QString kanji = u"山田佐藤鈴木高橋田中伊藤渡辺中村小林加藤吉田松本井上木村林斎藤清水森池"_s;
    QStringList names;
    for (int i = 0; i < 1000; ++i) {
        QString own;
        for (int k = 0; k < 4 + i % 5; ++k)
            own += kanji[(i * 7 + k * 13) % kanji.size()];
        names.append((i % 3 == 0 ? u"株式会社"_s : QString()) % own % (i % 2 == 0 ? u"商事"_s : u"工業"_s));
    }
    const std::optional<LearnedSupplier> learned = supplier_clues::learned(supplier_clues::in(longest), {});
    const qint64 rules = timed(5, [&] { DocumentSuggestions::fromText(longest, names, learned); });
    std::printf("\n| the rules alone | ms |\n|---|---|\n");
    std::printf("| a page of %lld characters, 1,000 remembered names | %lld |\n",
                qint64(longest.size()), rules);
}

struct ReaderTimes
{
    qint64 check = 0;
    qint64 warm = 0;
    qint64 cold = 0;
    qint64 ocr = 0;
};

ReaderTimes timeReader(const QString &pdf, const QString &picture)
{
    const std::atomic_bool stop = false;
    // Each reading thread keeps its reader; a thread of its own starts one anew.
    const auto readOnNewThread = [&](const QString &path) {
        std::thread([&] { DocumentReader(ReadingLimits {}, stop).read(path); }).join();
    };
    const DocumentReader reader(ReadingLimits {}, stop);
    reader.read(pdf);
    ReaderTimes times;
    times.check = timed(30, [&] { reader.check(pdf); });
    times.warm = timed(30, [&] { DocumentSuggestions::fromText(reader.read(pdf).text, {}); });
    times.cold = timed(10, [&] { readOnNewThread(pdf); });
    reader.read(picture);
    times.ocr = timed(5, [&] { reader.read(picture); });
    return times;
}

void measureReaderProcess(const QDir &folder, const Truth &first)
{
    const QString pdf = folder.filePath(first.name % u".pdf"_s);
    const QString picture = folder.filePath(first.name % u".jpg"_s);
    // The same work by a build of the reader without its confinement: what the confinement costs.
    DocumentReader::setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(u"hozonix-reader-unconfined"_s));
    const ReaderTimes open = timeReader(pdf, picture);
    DocumentReader::setProgram({});
    const ReaderTimes confined = timeReader(pdf, picture);
    const qint64 ocr = confined.ocr;
    QProcess tesseract;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"OMP_THREAD_LIMIT"_s, u"1"_s);
    tesseract.setProcessEnvironment(environment);
    bool ran = true;
    const qint64 command = timed(5, [&] {
        tesseract.start(u"tesseract"_s, { picture, u"-"_s, u"-l"_s, u"jpn+eng"_s, u"--psm"_s, u"11"_s, u"--dpi"_s, u"300"_s });
        ran = tesseract.waitForFinished(-1) && tesseract.exitCode() == 0 && ran;
    });
    const auto ratio = [](qint64 confinedMs, qint64 openMs) { return openMs > 0 ? double(confinedMs) / double(openMs) : 0.0; };
    std::printf("\n| the reader process | ms | unconfined build | confined / unconfined |\n|---|---|---|---|\n");
    std::printf("| open check of a one-page text PDF, warm reader (round trip) | %lld | %lld | %.2fx |\n", confined.check,
                open.check, ratio(confined.check, open.check));
    std::printf("| drop to suggestion, text PDF, warm reader | %lld | %lld | %.2fx |\n", confined.warm, open.warm,
                ratio(confined.warm, open.warm));
    std::printf("| drop to suggestion, text PDF, reader started for it | %lld | %lld | %.2fx |\n", confined.cold,
                open.cold, ratio(confined.cold, open.cold));
    std::printf("| OCR of a 200 dpi scan through the reader (orientation + text) | %lld | %lld | %.2fx |\n", confined.ocr,
                open.ocr, ratio(confined.ocr, open.ocr));
    if (ran)
        std::printf("| the same picture, tesseract command (jpn+eng, psm 11, one thread) | %lld (reader %.2fx) |\n",
                    command, command > 0 ? double(ocr) / double(command) : 0.0);
    else
        std::printf("| the same picture, tesseract command | not run (the tesseract command is missing) |\n");
}

} // namespace

// Documents read per minute by the background reading: one reader, and two readers that each take
// the next document as soon as they are done (as the reading does while the user is away). Each
// keeps its thread, and so its warm reader, as the reading threads do.
void measureThroughput(const QStringList &paths)
{
    const std::atomic_bool stop = false;
    const auto readOne = [&stop](const QString &path) { DocumentReader(ReadingLimits {}, stop).read(path); };
    QThreadPool beside;
    beside.setMaxThreadCount(1);
    beside.setExpiryTimeout(-1);
    readOne(paths.constFirst());
    QtConcurrent::run(&beside, readOne, paths.constFirst()).waitForFinished();
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : paths)
        readOne(path);
    const double one = double(timer.elapsed());
    timer.restart();
    std::atomic<qsizetype> next = 0;
    const auto lane = [&] {
        for (qsizetype i = next++; i < paths.size(); i = next++)
            readOne(paths[i]);
    };
    QFuture<void> second = QtConcurrent::run(&beside, lane);
    lane();
    second.waitForFinished();
    const double two = double(timer.elapsed());
    const auto perMinute = [&](double ms) { return double(paths.size()) * 60000.0 / ms; };
    std::printf("\n| background reading of %lld scans | one reader | two readers (user away) | ratio |\n|---|---|---|---|\n",
                qint64(paths.size()));
    std::printf("| documents per minute | %.1f | %.1f | %.2fx |\n", perMinute(one), perMinute(two), one / two);
}

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool verbose = arguments.removeAll(u"--verbose"_s) > 0;
    if (arguments.removeAll(u"--throughput"_s) > 0 && !arguments.isEmpty()) {
        const QDir folder(arguments.constFirst());
        QStringList scans;
        for (const Truth &truth : readTruth(folder))
            scans.append(folder.filePath(truth.name % u".jpg"_s));
        measureThroughput(scans.mid(0, 16));
        return 0;
    }
    // The reference of a bulk intake: the reader alone reading the files one after another.
    if (arguments.removeAll(u"--one-after-another"_s) > 0) {
        const std::atomic_bool stop = false;
        const DocumentReader reader(ReadingLimits {}, stop);
        reader.read(arguments.constFirst()); // the reader started, as an intake finds it after its first file
        QElapsedTimer timer;
        timer.start();
        for (const QString &path : std::as_const(arguments))
            reader.read(path);
        std::printf("%.3f\n", double(timer.elapsed()) / 1000);
        return 0;
    }
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: hozonix_bench_reading FOLDER... [--verbose] | FOLDER --throughput"
                             " | --one-after-another FILE...\n");
        return 2;
    }
    const std::atomic_bool stop = false;
    const DocumentReader reader(ReadingLimits {}, stop);
    QList<ReadSet> sets;
    for (const QString &argument : std::as_const(arguments)) {
        const QDir folder(argument);
        ReadSet set { folder.dirName(), readTruth(folder), {}, {} };
        for (const Truth &truth : std::as_const(set.truths)) {
            set.pdfs.append(readTimed(reader, folder.filePath(truth.name % u".pdf"_s), verbose));
            set.pictures.append(readTimed(reader, folder.filePath(truth.name % u".jpg"_s), verbose));
        }
        sets.append(set);
    }
    std::printf("| set | files | count | date | amount | supplier | time per page | slowest page |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    Tally allPdfs;
    Tally allPictures;
    for (const ReadSet &set : std::as_const(sets)) {
        Tally pdfs;
        Tally pictures;
        Tally hard;
        for (qsizetype i = 0; i < set.truths.size(); ++i) {
            const Truth &truth = set.truths[i];
            count(set.pdfs[i], truth, truth.allowedToFail ? hard : pdfs, verbose, truth.name % u".pdf"_s);
            count(set.pictures[i], truth, truth.allowedToFail ? hard : pictures, verbose, truth.name % u".jpg"_s);
            if (!truth.allowedToFail) {
                count(set.pdfs[i], truth, allPdfs, false, {});
                count(set.pictures[i], truth, allPictures, false, {});
            }
        }
        const QByteArray name = set.name.toUtf8();
        pdfs.print(name.constData(), "text PDFs");
        pictures.print(name.constData(), "pictures (scans and photos, JPEG)");
        hard.print(name.constData(), "vertical text (allowed to fail)");
    }
    if (sets.size() > 1) {
        allPdfs.print("all", "text PDFs");
        allPictures.print("all", "pictures (scans and photos, JPEG)");
    }
    std::printf("\n| learned suppliers (pictures) | documents | right |\n|---|---|---|\n");
    for (const ReadSet &set : std::as_const(sets)) {
        LearningTally learning;
        countLearning(set.truths, set.pictures, learning, verbose);
        const auto share = [](int right, int of) { return of > 0 ? 100.0 * right / of : 0.0; };
        std::printf("| %s, from a supplier's second document on | %d | %.0f %% |\n", qPrintable(set.name),
                    learning.second, share(learning.secondRight, learning.second));
        std::printf("| %s, a supplier's fourth document | %d | %.0f %% |\n", qPrintable(set.name), learning.fourth,
                    share(learning.fourthRight, learning.fourth));
    }
    measureRules(sets);
    QStringList scans;
    for (const Truth &truth : std::as_const(sets.constFirst().truths))
        scans.append(QDir(arguments.constFirst()).filePath(truth.name % u".jpg"_s));
    measureThroughput(scans.mid(0, 16));
    const QList<Truth> truths = readTruth(QDir(arguments.constFirst()));
    if (!truths.isEmpty())
        measureReaderProcess(QDir(arguments.constFirst()), truths.constFirst());
    return 0;
}
