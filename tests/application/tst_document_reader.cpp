#include "application/services/file_data/file_data_service.h"
#include "application/services/reading/document_reader.h"
#include "application/services/reading/reader_answers.h"
#include "infrastructure/reading/reader_process.h"
#include "application/services/reading/document_reading_queue.h"
#include "application/services/reading/document_reading_service.h"
#include "application/services/reading/document_text.h"
#include "application/services/reading/reading_settings.h"
#include "domain/providers/document_types_list.h"
#include "infrastructure/database/connection_registry.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/reading_runner.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

const std::atomic_bool running = false;

QString testReader()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"hozonix-reader-test"_s);
}

// Short limits, so that a reader that hangs is killed within seconds.
ReadingLimits shortLimits()
{
    ReadingLimits limits;
    limits.startTimeLimitMs = 1000;
    limits.pageTimeLimitMs = 1000;
    return limits;
}

QString pageText(int page)
{
    return u"第%1ページ 株式会社テスト商事 ご請求金額 12,345円 本文の確認"_s.arg(page + 1);
}

// A PDF whose pages have a text layer; `marker` (after the end of the PDF, where readers do not
// look) asks the test reader to misbehave.
QString textPdf(const QString &path, int pages, const QByteArray &marker = {})
{
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        QFont font(u"Noto Sans CJK JP"_s);
        font.setPointSize(12);
        painter.setFont(font);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.drawText(QPointF(200, 400), pageText(page));
        }
    }
    if (!marker.isEmpty())
        withReaderMarker(path, marker);
    return path;
}

QString writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A page tree nested `depth` levels deep above its one page.
QByteArray nestedPdf(int depth)
{
    QByteArray body = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n";
    for (int level = 0; level < depth; ++level) {
        const int id = level + 2;
        body += QByteArray::number(id) + " 0 obj << /Type /Pages /Kids [" + QByteArray::number(id + 1) + " 0 R] /Count 1"
            + (level > 0 ? " /Parent " + QByteArray::number(id - 1) + " 0 R" : QByteArray()) + " >> endobj\n";
    }
    const int page = depth + 2;
    body += QByteArray::number(page) + " 0 obj << /Type /Page /Parent " + QByteArray::number(page - 1)
        + " 0 R /MediaBox [0 0 200 200] >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
    return body;
}

QByteArray noisePng(int side)
{
    QImage noise(side, side, QImage::Format_Grayscale8);
    QRandomGenerator random(11);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            noise.scanLine(y)[x] = uchar(random.bounded(256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    return bytes;
}

ReadDocument readWith(const QString &path, const ReadingLimits &limits = shortLimits())
{
    return DocumentReader(limits, running).read(path);
}

int tries(qint64 physicalFileId)
{
    return int(queryInteger(u"SELECT ifnull((SELECT tries FROM document_reading_tries WHERE physical_file_id = %1), 0)"_s
                                .arg(physicalFileId)));
}

QSet<qint64> found(const NewSearchParameter &command)
{
    QSet<qint64> ids;
    for (const auto &row : FileDataService().newSearchRequest(command, documentTypesListProvider()).results)
        ids.insert(row.electricFileId.value());
    return ids;
}

NewSearchParameter contentSearch(const QString &text)
{
    return { .isTrash = ElectricFileIsTrash(0), .contentText = DocumentContentText(document_text::normalized(text)) };
}

} // namespace

// The boundary between the program and the files it keeps: every file is opened by the reader
// process, which is killed at its time limit, and whatever the reader does ends as an outcome.
class TestDocumentReader : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> files;

private Q_SLOTS:
    void init()
    {
        root.emplace();
        files.emplace();
        DocumentReader::setProgram(testReader());
    }
    void cleanup()
    {
        DocumentReader::setProgram({});
        root.reset();
    }

    void aReaderThatMisbehavesEndsAsAnInterruptedReading_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<ReadDocument::Result>("result");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("textRead");
        const auto interrupted = ReadDocument::Result::interrupted;
        const auto unreadable = ReadDocument::Result::unreadable;
        const QString wrong = u"読み取りプログラムの応答が正しくありません"_s;
        QTest::newRow("loading never ends") << u"a.pdf"_s << 1 << QByteArray("reader-hang-load") << interrupted
                                            << u"制限時間"_s << QString();
        QTest::newRow("second page never ends") << u"b.pdf"_s << 3 << QByteArray("reader-hang-page2") << interrupted
                                                << u"制限時間を超えたため読み取りを打ち切りました（2ページ目）"_s << pageText(0);
        QTest::newRow("crash") << u"c.pdf"_s << 1 << QByteArray("reader-crash") << interrupted << u"シグナル 6 ABRT"_s
                               << QString();
        // A reader that says what cannot be is not believed about the file again.
        QTest::newRow("garbage on its output") << u"d.pdf"_s << 1 << QByteArray("reader-garbage") << unreadable << wrong
                                               << QString();
        QTest::newRow("a billion pages") << u"e.pdf"_s << 1 << QByteArray("reader-claims-pages") << unreadable
                                         << u"ページ数（1000000000）が上限（100）を超えています"_s << QString();
        QTest::newRow("a page past its count") << u"f.pdf"_s << 1 << QByteArray("reader-pages-past") << unreadable << wrong
                                               << u"one"_s;
        QTest::newRow("a page past the frame limit") << u"g.pdf"_s << 1 << QByteArray("reader-huge-page") << unreadable
                                                     << wrong << QString();
        // Pages of a million characters: two fill what a document may hold, the rest count as empty.
        const QString mebi(1024 * 1024, u'x');
        QCOMPARE(ReaderAnswers::maxTextCharacters, 2 * mebi.size());
        QTest::newRow("pages without end") << u"h.pdf"_s << 1 << QByteArray("reader-endless") << unreadable << wrong
                                           << mebi % u'\n' % mebi % u"\n\n\n"_s;
        QTest::newRow("a frame that never ends") << u"i.pdf"_s << 1 << QByteArray("reader-frame-never-ends")
                                                 << interrupted << u"制限時間"_s << QString();
    }

    // Each ends as an outcome with the reason, keeps the pages read before it (never more text
    // than a document may have), and the next file is read by a new reader.
    void aReaderThatMisbehavesEndsAsAnInterruptedReading()
    {
        QFETCH(QString, name);
        QFETCH(int, pages);
        QFETCH(QByteArray, marker);
        QFETCH(ReadDocument::Result, result);
        QFETCH(QString, failure);
        QFETCH(QString, textRead);
        const ReadDocument read = readWith(textPdf(files->filePath(name), pages, marker));
        QCOMPARE(read.result, result);
        QVERIFY2(read.failure.contains(failure), qPrintable(read.failure));
        // PDFs give some kanji as radicals; the stored form folds them.
        QCOMPARE(document_text::normalized(read.text), document_text::normalized(textRead));

        const ReadDocument next = readWith(textPdf(files->filePath(u"good.pdf"_s), 2));
        QCOMPARE(next.result, ReadDocument::Result::read);
        QVERIFY2(document_text::normalized(next.text).contains(document_text::normalized(pageText(1))), qPrintable(next.text));
    }

    void hostileFilesEndAsAnOutcome_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("page tree nested 400 deep") << u"nested.pdf"_s << nestedPdf(400);
        QTest::newRow("truncated PDF") << u"truncated.pdf"_s << QByteArray();
        QTest::newRow("picture of noise") << u"noise.png"_s << noisePng(500);
        QTest::newRow("a picture named PDF") << u"picture.pdf"_s << noisePng(20);
        QTest::newRow("a PDF named PNG") << u"document.png"_s << nestedPdf(1);
        QTest::newRow("page count of a million") << u"count.pdf"_s << nestedPdf(1).replace("/Count 1", "/Count 1000000");
    }

    // Files nobody here would write: the real reader opens each within its limits, and the program
    // gets a read or a reason, never a hang or an error.
    void hostileFilesEndAsAnOutcome()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        DocumentReader::setProgram({});
        QString path = files->filePath(name);
        if (content.isEmpty()) {
            const QByteArray whole = fileContent(textPdf(path, 3));
            writeFile(path, whole.left(whole.size() / 2));
        } else {
            writeFile(path, content);
        }
        const ReadDocument read = readWith(path, ReadingLimits {});
        QVERIFY2(read.result == ReadDocument::Result::read || read.result == ReadDocument::Result::unreadable,
                 qPrintable(read.failure));
        QVERIFY(read.result == ReadDocument::Result::read || !read.failure.isEmpty());
        const std::optional<QString> viewable = DocumentReader(ReadingLimits {}, running).check(path);
        QVERIFY(!viewable || !viewable->isEmpty());
    }

    // From inside the reader, started as the program starts it, every way out fails: writing,
    // reading outside its libraries and data, the program's /proc, sockets of every family,
    // io_uring, signals to the program, new processes and namespaces, typing into a terminal,
    // running a program, tracing.
    void theReaderCannotGetOut()
    {
        const QString path = textPdf(files->filePath(u"escape.pdf"_s), 1, "reader-escape");
        const ReadDocument read = readWith(path);
        QCOMPARE(read.result, ReadDocument::Result::unreadable);
        QStringList tried;
        for (const QString &attempt : read.failure.split(u' ')) {
            const QString name = attempt.section(u'=', 0, 0);
            tried.append(name);
            QVERIFY2(attempt.section(u'=', 1).toInt() != 0, qPrintable(u"went through: "_s % attempt));
        }
        for (const QString &expected : { u"open-write"_s, u"open-outside"_s, u"program-environ"_s, u"mkdir"_s,
                 u"socket-1"_s, u"socket-2"_s, u"socket-10"_s, u"socket-16"_s, u"socket-17"_s, u"socketpair"_s,
                 u"io_uring"_s, u"kill-program"_s, u"tgkill-program"_s, u"tkill-program"_s, u"sigqueue-program"_s,
                 u"kill-group"_s, u"fork"_s, u"clone-process"_s, u"unshare-user"_s, u"unshare-net"_s, u"tiocsti"_s,
                 u"open-tty"_s, u"exec"_s, u"ptrace"_s, u"process_vm_readv"_s, u"memfd"_s, u"setsid"_s })
            QVERIFY2(tried.contains(expected), qPrintable(expected));
        QVERIFY(!QFile::exists(u"/tmp/hozonix-reader-escape"_s));
        QVERIFY(!QFileInfo::exists(u"/tmp/hozonix-reader-escape-folder"_s));
    }

    // The reader starts bare, whatever the program has: a session of its own with no terminal,
    // none of the user's session in its environment, and only its three standard files, its
    // input a Unix socket. A stand-in reader writes down what it was given.
    void theReaderStartsBare()
    {
        const QString seen = files->filePath(u"seen"_s);
        const QString standIn = writeFile(files->filePath(u"stand-in-reader"_s),
            u"#!/bin/sh\n"
             "{ env; echo \"session $(ps -o sid= -p $$) pid $$\"; echo \"tty $(ps -o tty= -p $$)\";\n"
             "  ls /proc/self/fd; stat -L -c 'input %F' /proc/self/fd/0; } > '%1'\n"_s.arg(seen).toUtf8());
        QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        DocumentReader::setProgram(standIn);
        const char *sessionVariables[] = { "SSH_AUTH_SOCK", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "XDG_RUNTIME_DIR" };
        for (const char *name : sessionVariables)
            qputenv(name, "from-the-session");
        const int leaked = ::open("/dev/null", O_RDONLY); // opened without close-on-exec
        readWith(textPdf(files->filePath(u"a.pdf"_s), 1));
        ::close(leaked);
        for (const char *name : sessionVariables)
            qunsetenv(name);
        QFile file(seen);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        for (const QString &name : { u"SSH_AUTH_SOCK"_s, u"DBUS_SESSION_BUS_ADDRESS"_s, u"DISPLAY"_s, u"XDG_"_s, u"HOME="_s,
                 u"PATH="_s })
            QVERIFY2(!written.contains(name), qPrintable(written));
        QVERIFY2(written.contains(u"OMP_THREAD_LIMIT=1"_s), qPrintable(written));
        const QStringList lines = written.split(u'\n');
        const QString session = lines.filter(u"session "_s).value(0).simplified();
        QCOMPARE(session.section(u' ', 1, 1), session.section(u' ', 3, 3));
        QCOMPARE(lines.filter(u"tty "_s).value(0).simplified(), u"tty ?"_s);
        // 0, 1, 2, and the one `ls` reads the folder with.
        const int listed = int(std::count_if(lines.cbegin(), lines.cend(), [](const QString &line) {
            bool number = false;
            line.toInt(&number);
            return number;
        }));
        QCOMPARE(listed, 4);
        QVERIFY2(written.contains(u"input socket"_s), qPrintable(written));
    }

    // What the reader writes to its standard error reaches the log, but no more than the bound
    // of one exchange: a megabyte of it leaves 64 KiB and a line that says the rest was left out.
    void theReadersLogIsBounded()
    {
        static qsizetype logged = 0;
        static bool saidSo = false;
        logged = 0;
        saidSo = false;
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            // What the reader wrote, without the prefix the log puts before its lines.
            if (text.startsWith(u"hozonix-reader: x"_s))
                logged += text.size() - qsizetype(std::strlen("hozonix-reader: ")) + 1;
            saidSo = saidSo || text.contains(u"the rest is left out"_s);
        });
        const ReadDocument read = readWith(textPdf(files->filePath(u"chatty.pdf"_s), 1, "reader-chatty"));
        qInstallMessageHandler(previous);
        QCOMPARE(read.result, ReadDocument::Result::read);
        QVERIFY2(logged > 32 * 1024 && logged <= ReaderProcess::logLimit, qPrintable(QString::number(logged)));
        QVERIFY(saidSo);
    }

    void aReaderThatCannotBeStartedIsAnError()
    {
        DocumentReader::setProgram(files->filePath(u"missing/hozonix-reader"_s));
        const QString path = textPdf(files->filePath(u"a.pdf"_s), 1);
        try {
            readWith(path);
            QFAIL("no error for a reader that cannot be started");
        } catch (const std::exception &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(u"起動できません"_s), error.what());
        }
    }

    void settingsAreBroughtIntoRange()
    {
        QSettings settings(QDir(root->path()).filePath(u"settings.ini"_s), QSettings::IniFormat);
        settings.setValue(u"reading/pageTimeLimitSeconds"_s, u"2000000000"_s);
        settings.setValue(u"reading/pageLimit"_s, -5);
        settings.setValue(u"reading/pixelLimit"_s, u"many"_s);
        settings.setValue(u"reading/startTimeLimitSeconds"_s, 0);
        settings.sync();
        const ReadingLimits limits = ReadingLimits::fromSettings();
        QCOMPARE(limits.pageTimeLimitMs, 600'000);
        QCOMPARE(limits.pageLimit, 1);
        QCOMPARE(limits.pixelLimit, ReadingLimits {}.pixelLimit);
        QCOMPARE(limits.startTimeLimitMs, 1000);
    }

    // A file that was interrupted is tried again later, three times in all; then it is marked
    // unreadable with the reason and never picked again, until the user asks to read it again.
    void interruptedReadingsAreTriedThreeTimesThenMarked()
    {
        const qint64 id = registerDocument(writePdf(files->filePath(u"a.pdf"_s)), { SampleTab {} });
        DocumentReadingService service;
        const UnreadStoredFile file = *service.nextUnread(0);
        const ReadDocument killed { ReadDocument::Result::interrupted, u"第1ページ 株式会社アルファ"_s,
            u"読み取りプログラムが異常終了しました（シグナル 11 SEGV）"_s };
        for (int attempt = 1; attempt < DocumentReadingService::maxInterruptedTries; ++attempt) {
            QVERIFY(service.record(file, killed));
            QCOMPARE(tries(file.physicalFileId), attempt);
            QVERIFY(service.nextUnread(0).has_value());
            QVERIFY(!service.currentText(id).has_value());
        }
        QVERIFY(service.record(file, killed));
        QVERIFY(!service.nextUnread(0).has_value());
        const std::optional<StoredFileText> marked = service.currentText(id);
        QVERIFY(marked && marked->failure);
        QVERIFY2(marked->failure->contains(u"3回"_s) && marked->failure->contains(u"SEGV"_s), qPrintable(*marked->failure));
        // The pages read before it failed are searched; the document is listed as unreadable.
        QCOMPARE(found(contentSearch(u"株式会社アルファ"_s)), QSet<qint64> { id });
        NewSearchParameter unreadable { .isTrash = ElectricFileIsTrash(0), .unreadableOnly = true };
        QCOMPARE(found(unreadable), QSet<qint64> { id });

        service.readAgain(id);
        QCOMPARE(tries(file.physicalFileId), 0);
        QCOMPARE(service.nextUnread(0)->physicalFileId, file.physicalFileId);
        QVERIFY(found(unreadable).isEmpty());
        QVERIFY(found(contentSearch(u"株式会社アルファ"_s)).isEmpty());
    }

    // A text stored again replaces the old one in the index too, and the index stays whole.
    void aTextRecordedAgainLeavesNoStaleIndexEntries()
    {
        const qint64 id = registerDocument(writePdf(files->filePath(u"a.pdf"_s)), { SampleTab {} });
        DocumentReadingService service;
        const UnreadStoredFile file = *service.nextUnread(0);
        QVERIFY(service.record(file, { ReadDocument::Result::read, u"古い本文のテキスト"_s, {} }));
        QVERIFY(service.record(file, { ReadDocument::Result::read, u"新しい本文のテキスト"_s, {} }));
        QVERIFY(found(contentSearch(u"古い本文"_s)).isEmpty());
        QCOMPARE(found(contentSearch(u"新しい本文"_s)), QSet<qint64> { id });
        // FTS5's own check: raises "database disk image is malformed" on stale entries.
        QCOMPARE(queryInteger(u"SELECT count(*) FROM (SELECT 1 FROM document_texts_index"
                              " WHERE document_texts_index MATCH '\"新しい本文\"')"_s), 1);
        executeSql(u"INSERT INTO document_texts_index (document_texts_index, rank) VALUES ('integrity-check', 1)"_s);
    }

    // Texts stored while their index was missing are found once the index is made again.
    void anIndexMadeOverStoredTextsIsFilledFromThem()
    {
        const qint64 id = registerDocument(writePdf(files->filePath(u"a.pdf"_s)), { SampleTab {} });
        DocumentReadingService service;
        QVERIFY(service.record(*service.nextUnread(0), { ReadDocument::Result::read, u"保守点検の報告書"_s, {} }));
        executeSql(u"DROP TABLE document_texts_index"_s);
        ConnectionRegistry::instance().closeAll();
        QCOMPARE(found(contentSearch(u"保守点検"_s)), QSet<qint64> { id });
    }

    // The search text is made as the stored texts are: the company forms, spaced words and
    // full-width digits find the page that holds them.
    void theContentSearchFindsWhatTheStoredTextHolds_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("（株）") << u"（株）アルファ"_s;
        QTest::newRow("㈱") << u"㈱アルファ"_s;
        QTest::newRow("spaced company name") << u"株式会社 ベータ"_s;
        QTest::newRow("full-width amount") << u"１，２３４，０００"_s;
    }

    void theContentSearchFindsWhatTheStoredTextHolds()
    {
        QFETCH(QString, query);
        const qint64 id = registerDocument(writePdf(files->filePath(u"a.pdf"_s)), { SampleTab {} });
        DocumentReadingService service;
        QVERIFY(service.record(*service.nextUnread(0),
                               { ReadDocument::Result::read, u"請求書 ㈱アルファ 御中\n株 式 会 社 ベ ー タ\n合計 1,234,000円"_s, {} }));
        QCOMPARE(found(contentSearch(query)), QSet<qint64> { id });
    }

    // The pause holds at the next start: it is kept in the settings beside the limits.
    void thePauseIsKeptInTheSettings()
    {
        DocumentReadingQueue &queue = DocumentReadingQueue::instance();
        queue.setPaused(true);
        QVERIFY(ReadingSettings().paused());
        QVERIFY(fileContent(QDir(root->path()).filePath(u"settings.ini"_s)).contains("paused=true"));
        queue.setPaused(false);
        QVERIFY(!ReadingSettings().paused());
    }

    // A stored file that kills its reader costs one try; the documents after it are read. With the
    // user away, two are read at a time: each document once, none left out.
    void aFileThatHangsDoesNotStallTheQueue()
    {
        QList<qint64> good;
        good.append(registerDocument(textPdf(files->filePath(u"1.pdf"_s), 1), { SampleTab {} }));
        const qint64 hanging = registerDocument(textPdf(files->filePath(u"2.pdf"_s), 1, "reader-hang-load"), { SampleTab {} });
        for (int i = 3; i <= 6; ++i)
            good.append(registerDocument(textPdf(files->filePath(u"%1.pdf"_s.arg(i)), 2), { SampleTab {} }));
        DocumentReadingQueue &queue = DocumentReadingQueue::instance();
        queue.setLimits(shortLimits());
        queue.setSecondReaderAllowed(true);
        QSignalSpy read(&queue, &DocumentReadingQueue::documentRead);
        queue.start();
        QTRY_COMPARE_WITH_TIMEOUT(read.size(), 6, 60000);
        QSet<qint64> documents;
        for (const QList<QVariant> &signal : read)
            documents.insert(signal.constFirst().toLongLong());
        QCOMPARE(documents.size(), 6);
        DocumentReadingService service;
        for (const qint64 id : good) {
            const std::optional<StoredFileText> text = service.currentText(id);
            QVERIFY(text && !text->failure);
            QVERIFY(text->content.contains(document_text::normalized(pageText(0))));
        }
        QVERIFY(!service.currentText(hanging));
        QCOMPARE(tries(service.unreadCurrentOf(hanging)->physicalFileId), 1);
        QTRY_VERIFY(!queue.hasWork());
        queue.setSecondReaderAllowed(false);
    }

    // A document whose reading was interrupted is tried again only after every other has had its
    // turn: one that hangs the reader first in the store cannot keep the others from being read.
    void anInterruptedDocumentWaitsForEveryOther()
    {
        const qint64 hanging = registerDocument(textPdf(files->filePath(u"1.pdf"_s), 1), { SampleTab {} });
        const qint64 second = registerDocument(textPdf(files->filePath(u"2.pdf"_s), 1), { SampleTab {} });
        const qint64 third = registerDocument(textPdf(files->filePath(u"3.pdf"_s), 1), { SampleTab {} });
        DocumentReadingService service;
        QCOMPARE(service.nextUnread(0)->electricFileId, hanging);
        service.record(*service.nextUnread(0), { ReadDocument::Result::interrupted, {}, u"制限時間を超えたため"_s });
        QCOMPARE(service.nextUnread(0)->electricFileId, second);
        service.record(*service.nextUnread(0), readWith(files->filePath(u"2.pdf"_s)));
        QCOMPARE(service.nextUnread(0)->electricFileId, third);
        service.record(*service.nextUnread(0), readWith(files->filePath(u"3.pdf"_s)));
        QCOMPARE(service.nextUnread(0)->electricFileId, hanging);
    }

    // Last, as it ends the reading for this process: quitting kills a reader at work at once.
    void quittingDoesNotWaitForAReading()
    {
        const QString path = textPdf(files->filePath(u"hang.pdf"_s), 1, "reader-hang-load");
        ReadingLimits patient;
        patient.startTimeLimitMs = 600'000;
        ReadDocument read;
        std::thread reading([&] { read = DocumentReader(patient, ReadingRunner::stopRequested()).read(path); });
        QTest::qWait(1000);
        QElapsedTimer stopping;
        stopping.start();
        ReadingRunner::stopAndWait();
        reading.join();
        QVERIFY2(stopping.elapsed() < 10'000, qPrintable(QString::number(stopping.elapsed())));
        QCOMPARE(read.result, ReadDocument::Result::stopped);
    }
};

QTEST_MAIN(TestDocumentReader)
#include "tst_document_reader.moc"
