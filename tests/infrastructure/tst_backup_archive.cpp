#include "infrastructure/backup/backup_archive_writer.h"
#include "infrastructure/backup/backup_manifest.h"
#include "infrastructure/backup/winzip_aes.h"
#include "infrastructure/backup/zip_support.h"
#include "support/archive_tools.h"

#include <openssl/evp.h>
#include <zip.h>
#include <zlib.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// The generator fills whole 32-bit words, so three spare bytes round the buffer up. For size 37
// that is 40 bytes, 10 words, cut back to 37; without the spare bytes only 9 words would be filled
// and the last byte would stay uninitialized.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size + 3, Qt::Uninitialized);
    QRandomGenerator(seed).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    bytes.truncate(size);
    return bytes;
}

QByteArray text(qsizetype size)
{
    QByteArray bytes;
    for (int line = 0; bytes.size() < size; ++line)
        bytes += QString(u"請求書 %1 株式会社山田商事 合計 %2 円\n"_s).arg(line).arg(line * 37 % 100000).toUtf8();
    // The cut is made by bytes and may split a character at the end, which does not matter because
    // the contents are only compared as bytes.
    bytes.truncate(size);
    return bytes;
}

// A raw deflate stream, as a ZIP entry holds it.
QByteArray deflated(const QByteArray &content)
{
    z_stream stream {};
    deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(content.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.constData()));
    stream.avail_in = uInt(content.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// On failure QVERIFY and QCOMPARE return from this helper only: the test is marked as failed, but
// the caller carries on. They return without a value, so the function has to be void.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Archives as the backup writes them, read by every reader a backup must open.
class TestBackupArchive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Files of every kind and size the writer meets: empty, one byte, text that deflates into
    // pieces of every size, incompressible files around the size of a piece, a database. Plain
    // and protected, every reader finds the archive sound and reads back exactly the files; the
    // manifest has the digest of each.
    void everyReaderReadsWhatWasWritten_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QString();
        QTest::newRow("protected") << u"春の合言葉-2026"_s;
    }

    void everyReaderReadsWhatWasWritten()
    {
        QFETCH(QString, password);
        QTemporaryDir folder;
        const QMap<QString, QByteArray> files {
            { u"data/202401/20240101000000000.pdf"_s, {} },
            { u"data/202401/20240101000000001.pdf"_s, "%" },
            { u"data/202401/20240101000000002.pdf"_s, text(3 * 1024 * 1024 + 5) },
            { u"data/202402/20240201000000000.jpg"_s, randomBytes(1024 * 1024 + 17, 1) },
            { u"data/202402/20240201000000001.png"_s, randomBytes(1024 * 1024 - 1, 2) },
            { u"data/202402/20240201000000002.pdf"_s, randomBytes(37, 3) },
            { u"db/hozonix.db"_s, text(200000) },
        };
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            writeFile(folder.filePath(u"current/"_s % it.key()), it.value());
        const QString archive = folder.filePath(u"backup.bak"_s);
        BackupArchiveWriter(folder.filePath(u"current/data"_s), folder.filePath(u"current/db"_s), {}, Secret(password),
            QJsonObject { { u"store"_s, u"test"_s } })
            .write(archive, {});

        QCOMPARE(problemsFoundByEveryReader(archive, password), QString());
        QMap<QString, QByteArray> read = entriesReadByLibzip(archive, password);
        const QJsonObject manifest = QJsonDocument::fromJson(read.take(backup_manifest::entryName)).object();
        QCOMPARE(read, files);
        QCOMPARE(manifest.value(u"history"_s).toObject().value(u"store"_s).toString(), u"test"_s);
        const QJsonObject digests = manifest.value(u"files"_s).toObject();
        QCOMPARE(digests.size(), files.size());
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QCOMPARE(digests.value(it.key()).toString(),
                QString::fromLatin1(QCryptographicHash::hash(it.value(), QCryptographicHash::Sha256).toHex()));

        // Text is deflated, the rest stored; with a password every file is encrypted and deflated
        // (what does not shrink in deflate's stored blocks, a few bytes larger than itself).
        int error = 0;
        zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
        QVERIFY(zip);
        for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
            zip_stat_t stat;
            QCOMPARE(zip_stat_index(zip, zip_uint64_t(i), 0, &stat), 0);
            const QString name = QString::fromUtf8(stat.name);
            if (name.endsWith(u'/'))
                continue;
            const bool compressible = name.endsWith(u"002.pdf"_s) && name.startsWith(u"data/202401"_s);
            const bool deflated = compressible || name.startsWith(u"db/"_s) || name == backup_manifest::entryName
                || !password.isEmpty();
            QVERIFY2(stat.comp_method == (deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE), qPrintable(name));
            QCOMPARE(stat.encryption_method, password.isEmpty() ? ZIP_EM_NONE : ZIP_EM_AES_256);
            if (!password.isEmpty() && !compressible && stat.size > 0)
                QVERIFY2(stat.comp_size <= stat.size + stat.size / 8192 + 64, qPrintable(name));
        }
        zip_discard(zip);
    }

    // An encrypted entry's content is inflated beside libzip: exactly to the size the entry
    // declares, from a stream that ends with nothing after it, in pieces of any size.
    void anEncryptedEntryInflatesToExactlyItsSize_data()
    {
        const QByteArray content = text(3 * 1024 * 1024) + randomBytes(100000, 4);
        const QByteArray stream = deflated(content);
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<quint64>("declared");
        QTest::addColumn<int>("piece");
        QTest::addColumn<bool>("sound");
        QTest::newRow("whole") << stream << quint64(content.size()) << int(stream.size()) << true;
        QTest::newRow("byte by byte") << deflated(text(70000)) << quint64(70000) << 1 << true;
        QTest::newRow("in pieces") << stream << quint64(content.size()) << 4096 << true;
        QTest::newRow("empty") << deflated({}) << quint64(0) << 16 << true;
        QTest::newRow("declared smaller") << stream << quint64(content.size() - 1) << 65536 << false;
        QTest::newRow("declared larger") << stream << quint64(content.size() + 1) << 65536 << false;
        QTest::newRow("cut short") << stream.left(stream.size() - 9) << quint64(content.size()) << 65536 << false;
        QTest::newRow("bytes after its end") << stream + "x" << quint64(content.size()) << 65536 << false;
        QTest::newRow("not deflate") << randomBytes(5000, 5) << quint64(content.size()) << 65536 << false;
    }

    void anEncryptedEntryInflatesToExactlyItsSize()
    {
        QFETCH(QByteArray, stream);
        QFETCH(quint64, declared);
        QFETCH(int, piece);
        QFETCH(bool, sound);
        QByteArray out;
        try {
            QByteArray room(piece, Qt::Uninitialized); // inflated in pieces as small as it is read
            zip_support::EntryInflater inflater(u"entry"_s, declared, room);
            for (qsizetype at = 0; at < stream.size(); at += piece)
                inflater.add(stream.constData() + at, std::min<qint64>(piece, stream.size() - at),
                    [&](const char *data, qint64 size) { out.append(data, size); });
            inflater.finish();
        } catch (const std::exception &error) {
            QVERIFY2(!sound, error.what());
            QCOMPARE(QString::fromUtf8(error.what()),
                u"バックアップファイルが壊れています: entry (圧縮されたデータが正しくありません)"_s);
            QVERIFY(quint64(out.size()) <= declared);
            return;
        }
        QVERIFY(sound);
        QCOMPARE(quint64(out.size()), declared);
    }

    // The keys of an entry are PBKDF2-HMAC-SHA1 of the password and its salt, 1000 rounds, as
    // OpenSSL derives them: for passwords of every length around SHA-1's block.
    void theKeysAreThoseOfPbkdf2_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("one byte") << QByteArray("a");
        QTest::newRow("Japanese") << u"春の合言葉-2026"_s.toUtf8();
        // HMAC-SHA1 works on blocks of 64 bytes. A key of up to 64 bytes is padded, a longer one
        // is hashed first, so lengths 64 and 65 take different paths.
        QTest::newRow("a block") << QByteArray(64, 'x');
        QTest::newRow("longer than a block") << QByteArray(65, 'y');
        QTest::newRow("far longer") << randomBytes(300, 9);
    }

    void theKeysAreThoseOfPbkdf2()
    {
        QFETCH(QByteArray, password);
        // The seed is the length of the password, which gives each row a salt of its own that
        // stays the same from run to run.
        const QByteArray salt = randomBytes(winzip_aes::saltSize, quint32(password.size()));
        const winzip_aes::Keys keys = winzip_aes::derive(
            Secret(password.constData(), password.size()), reinterpret_cast<const unsigned char *>(salt.constData()));
        // One derivation yields all three parts in this order: 32 bytes of encryption key, 32 of
        // authentication key and 2 of verifier, 66 together. The offsets 32 and 64 below follow
        // from that.
        unsigned char expected[66];
        QVERIFY(PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
            reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), 1000, EVP_sha1(),
            sizeof expected, expected));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(keys.encryption.data()), 32),
            QByteArray(reinterpret_cast<const char *>(expected), 32));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(keys.authentication.data()), 32),
            QByteArray(reinterpret_cast<const char *>(expected + 32), 32));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(keys.verifier.data()), 2),
            QByteArray(reinterpret_cast<const char *>(expected + 64), 2));
    }
};

QTEST_GUILESS_MAIN(TestBackupArchive)
#include "tst_backup_archive.moc"
