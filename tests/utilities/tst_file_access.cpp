/*
 * Checks how extensions are read from file names and that a copy replaces an existing target,
 * while a failed copy leaves it as it was. The files live in one temporary folder that goes away
 * with the test object.
 */
#include "utilities/utility_file_access.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace hozonix;
using namespace Qt::StringLiterals;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // The marker tells a file that can't be opened from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void write(const QString &path, const QByteArray &content)
{
    // The file closes at the end of this function, so its bytes are flushed before the copy reads
    // them.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestFileAccess : public QObject
{
    Q_OBJECT
    QTemporaryDir folder;

private Q_SLOTS:
    void extensions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("pdf") << u"a.pdf"_s << u"pdf"_s;
        QTest::newRow("upper case kept") << u"/home/x/Scan.PDF"_s << u"PDF"_s;
        QTest::newRow("last dot") << u"report.v2.jpeg"_s << u"jpeg"_s;
        QTest::newRow("none") << u"README"_s << QString();
        // A leading dot starts the name, not an extension, so the result is empty.
        QTest::newRow("hidden file") << u".profile"_s << QString();
    }

    void extensions()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QCOMPARE(UtilityFileAccess::getExtension(name), extension);
    }

    void copyReplacesOnlyWhenComplete()
    {
        const QString source = folder.filePath(u"source.pdf"_s);
        const QString target = folder.filePath(u"target.pdf"_s);
        // The size is 3145745 bytes, an odd number, so a copy in even-sized blocks must also
        // handle a shorter last one.
        write(source, QByteArray(3 * 1024 * 1024 + 17, 'x'));
        write(target, "old");

        QCOMPARE(UtilityFileAccess::fileCopy(source, target, UtilityFileAccess::CopyAccess::usual), target);
        QCOMPARE(contentOf(target), contentOf(source));

        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 UtilityFileAccess::fileCopy(folder.filePath(u"missing.pdf"_s), target, UtilityFileAccess::CopyAccess::usual));
        // The target must still hold the content of the first copy, not be emptied or removed.
        QCOMPARE(contentOf(target), contentOf(source));
    }
};

QTEST_GUILESS_MAIN(TestFileAccess)
#include "tst_file_access.moc"
