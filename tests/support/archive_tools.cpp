/*
 * Reads a finished zip archive with several tools and gathers their complaints as text, which
 * stays empty when there are none. libzip runs inside the test and goes through the entries one by
 * one; 7z, python3 and unzip run as child processes and must be installed. A complaint from one
 * does not keep the next from running, so one call reports them all. The same libzip pass can also
 * collect the contents, which is how entriesReadByLibzip works.
 */
#include "archive_tools.h"

#include "infrastructure/backup/zip_support.h"

#include <zip.h>

#include <QFile>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace hozonix::test {

namespace {

// What a child process came to; output holds at most its last 2000 characters.
struct Outcome
{
    bool ok = false;
    QString output;
};

// Success takes a normal exit, code 0 and the given text somewhere in the output. An empty text is
// found in any output, which leaves the exit code to decide. A program that cannot be started is
// also reported as not finished.
Outcome run(const QString &program, const QStringList &arguments, const QString &success)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A tool that asks for a password or an answer meets the end of input instead of waiting for
    // someone to type.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(600'000))
        return { false, program % u" did not finish"_s };
    const QString output = QString::fromUtf8(process.readAll());
    return { process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && output.contains(success),
        output.right(2000) };
}

// An encrypted entry (AE-2, CRC 0) is read as libzip decrypts it, which checks the
// authentication code, and inflated beside it: a reader other than the program's own decryption.
QString encryptedEntryProblems(zip_t *zip, zip_uint64_t index, const QString &name, QByteArray *content)
{
    // An exception while inflating becomes a line of text, so the caller can go on to the next
    // entry.
    try {
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_stat_index(zip, index, 0, &stat);
        // With ZIP_FL_COMPRESSED libzip decrypts but does not inflate, so what it returns goes
        // through the inflater below.
        zip_support::Entry entry(zip_fopen_index(zip, index, ZIP_FL_COMPRESSED));
        if (!entry)
            return u"libzip: %1: %2\n"_s.arg(name, QString::fromUtf8(zip_strerror(zip)));
        QByteArray inflated;
        zip_support::EntryInflater inflater(name, stat.size, inflated);
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        // Has to go on until 0: the authentication code stands behind the data, so stopping early
        // would leave it unchecked.
        for (zip_int64_t got; (got = zip_fread(entry.get(), buffer.data(), zip_uint64_t(buffer.size()))) != 0;) {
            if (got < 0)
                return u"libzip: %1: %2\n"_s.arg(name, QString::fromUtf8(zip_file_strerror(entry.get())));
            inflater.add(buffer.constData(), got, [&](const char *data, qint64 size) {
                if (content)
                    content->append(data, qsizetype(size));
            });
        }
        inflater.finish();
    } catch (const std::exception &error) {
        return u"libzip: %1: %2\n"_s.arg(name, QString::fromUtf8(error.what()));
    }
    return {};
}

// Reads every entry to its end: libzip checks the CRC, and decrypting, the authentication code.
QString libzipProblems(const QString &archive, const QString &password, QMap<QString, QByteArray> *contents)
{
    int error = 0;
    // ZIP_CHECKCONS has libzip compare the central directory with the local headers while opening,
    // so a mismatch already ends here.
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip)
        return u"libzip does not open it (error %1)"_s.arg(error);
    // Holds for all entries opened from here on, so the calls below pass no password.
    if (!password.isEmpty())
        zip_set_default_password(zip, password.toUtf8().constData());
    QString problems;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (zip_int64_t i = 0, count = zip_get_num_entries(zip, 0); i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW));
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        if (zip_support::isEncrypted(stat)) {
            QByteArray content;
            // Without a map to fill, a null pointer is passed and the inflated bytes are dropped,
            // not kept in memory.
            problems += encryptedEntryProblems(zip, zip_uint64_t(i), name, contents ? &content : nullptr);
            if (contents)
                contents->insert(name, content);
            continue;
        }
        zip_file_t *entry = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!entry) {
            problems += u"libzip: %1: %2\n"_s.arg(name, QString::fromUtf8(zip_strerror(zip)));
            continue;
        }
        QByteArray content;
        for (zip_int64_t got; (got = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()))) != 0;) {
            if (got < 0) {
                problems += u"libzip: %1: %2\n"_s.arg(name, QString::fromUtf8(zip_file_strerror(entry)));
                break;
            }
            if (contents)
                content.append(buffer.constData(), qsizetype(got));
        }
        zip_fclose(entry);
        // Names ending in a slash are folders and have no content to keep. After a failed read the
        // map holds the bytes that came before the error.
        if (contents && !name.endsWith(u'/'))
            contents->insert(name, content);
    }
    // Frees the archive without writing anything back.
    zip_discard(zip);
    return problems;
}

} // namespace

QString problemsFoundByEveryReader(const QString &archive, const QString &password)
{
    QString problems = libzipProblems(archive, password, nullptr);
    QStringList sevenZip { u"t"_s, archive };
    // Position 1 puts the switch between the command t and the archive name.
    if (!password.isEmpty())
        sevenZip.insert(1, u"-p"_s % password);
    if (const Outcome tested = run(u"7z"_s, sevenZip, u"Everything is Ok"_s); !tested.ok)
        problems += u"7z t: "_s % tested.output % u'\n';
    // WinZip's AE-2 entries carry 0 where the CRC would stand, in the central directory and in the
    // local header alike: the content's CRC would give away what a guessed document holds.
    const QString aeCrc = u"import struct, sys, zipfile\n"
                          "raw = open(sys.argv[1], 'rb').read()\n"
                          "bad = []\n"
                          "with zipfile.ZipFile(sys.argv[1]) as archive:\n"
                          "    for info in archive.infolist():\n"
                          "        local = struct.unpack_from('<I', raw, info.header_offset + 14)[0]\n"
                          "        if info.compress_type == 99 and (info.CRC or local):\n"
                          "            bad.append(info.filename)\n"
                          "print('crc in', bad) if bad else print('no crc')\n"_s;
    if (const Outcome tested = run(u"python3"_s, { u"-c"_s, aeCrc, archive }, u"no crc"_s); !tested.ok)
        problems += u"AE-2 CRC: "_s % tested.output % u'\n';
    // unzip and Python's zipfile cannot decrypt AES entries, so they are asked only about archives
    // without a password.
    if (password.isEmpty()) {
        if (const Outcome tested = run(u"unzip"_s, { u"-t"_s, u"-qq"_s, archive }, QString()); !tested.ok)
            problems += u"unzip -t: "_s % tested.output % u'\n';
        // testzip returns the name of the first bad entry, or None. This too ends with code 0, so
        // the word "sound" is what counts.
        const QString python = u"import sys, zipfile\n"
                               "with zipfile.ZipFile(sys.argv[1]) as archive:\n"
                               "    bad = archive.testzip()\n"
                               "    print('bad entry', bad) if bad else print('sound', len(archive.infolist()))\n"_s;
        if (const Outcome tested = run(u"python3"_s, { u"-c"_s, python, archive }, u"sound"_s); !tested.ok)
            problems += u"python zipfile: "_s % tested.output % u'\n';
    }
    return problems;
}

// Problems only go to the log as a warning. The map is returned with what could be read, and is
// empty if the archive did not open.
QMap<QString, QByteArray> entriesReadByLibzip(const QString &archive, const QString &password)
{
    QMap<QString, QByteArray> contents;
    const QString problems = libzipProblems(archive, password, &contents);
    if (!problems.isEmpty())
        qWarning("%s", qPrintable(problems));
    return contents;
}

} // namespace hozonix::test
