/*
 * Runs table tests on the fixed lists of file types and document types. Each slot ending in _data
 * declares columns and rows, and Qt Test then runs the slot of the same base name once per row,
 * where QFETCH picks the values up by column name. File types are looked up both ways, from
 * extension to id and from id to stored extension, and the rows also fix what an unknown key
 * yields.
 */
#include "domain/providers/document_types_list.h"
#include "domain/providers/file_types_list.h"

#include <QTest>

using namespace hozonix;
using namespace Qt::StringLiterals;

class TestCodeLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Scanners and phones name their files in capitals ("SCAN0001.PDF", "IMG_0001.JPG").
    void extensionCheckTakesAnyCase_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("accepted");
        for (const auto &name : {u"pdf"_s, u"jpg"_s, u"jpeg"_s, u"png"_s, u"PDF"_s, u"JPG"_s, u"Jpeg"_s, u"PNG"_s})
            QTest::newRow(qPrintable(name)) << name << true;
        // A leading dot is refused here, although getIdByExtension below takes ".jpeg" as well as
        // "jpg". The empty extension and the placeholder "－" are refused too.
        for (const auto &name : {u"gif"_s, QString(), u"tiff"_s, u".pdf"_s, u"－"_s, u"pdfx"_s})
            QTest::newRow(qPrintable(u"refused "_s + name)) << name << false;
    }

    void extensionCheckTakesAnyCase()
    {
        QFETCH(QString, extension);
        QFETCH(bool, accepted);
        QCOMPARE(FileTypesList::extensionCheck(extension), accepted);
    }

    void fileTypeLookups_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("storedExtension");
        QTest::newRow("pdf") << u"pdf"_s << qint64(1) << u".pdf"_s;
        QTest::newRow(".jpeg stores as .jpg") << u".jpeg"_s << qint64(2) << u".jpg"_s;
        QTest::newRow("jpg") << u"jpg"_s << qint64(2) << u".jpg"_s;
        QTest::newRow("png") << u".png"_s << qint64(3) << u".png"_s;
        QTest::newRow(".JPEG stores as .jpg") << u".JPEG"_s << qint64(2) << u".jpg"_s;
        QTest::newRow("PDF stores as .pdf") << u"PDF"_s << qint64(1) << u".pdf"_s;
        // An unknown extension gives id 0, and id 0 in turn gives ".－". An id such as 7 gives an
        // empty string instead.
        QTest::newRow("gif") << u"gif"_s << qint64(0) << u".－"_s;
    }

    void fileTypeLookups()
    {
        QFETCH(QString, extension);
        QFETCH(qint64, id);
        QFETCH(QString, storedExtension);
        QCOMPARE(FileTypesList::getIdByExtension(extension), id);
        QCOMPARE(FileTypesList::getExtensionById(id), storedExtension);
    }

    void unknownFileTypeHasNoExtension() { QCOMPARE(FileTypesList::getExtensionById(7), QString()); }

    void documentTypeNames_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("invoice") << qint64(1) << u"請求書"_s;
        QTest::newRow("other") << qint64(99) << u"その他"_s;
        // The values run from 0 to 4 and then jump to 99, so 5 matches nothing and takes the first
        // item's name.
        QTest::newRow("unknown falls back to the first") << qint64(5) << u"－"_s;
        QTest::newRow("none") << qint64(0) << u"－"_s;
    }

    void documentTypeNames()
    {
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QCOMPARE(documentTypesListProvider().getNameById(id), name);
    }

    void dropdownOffersSixTypesInOrder()
    {
        QStringList labels;
        QList<qint64> values;
        for (const DropdownMenuItem &item : documentTypesListProvider().getDropdownMenuItems()) {
            labels << item.label;
            values << item.value;
        }
        QCOMPARE(labels, QStringList({u"－"_s, u"請求書"_s, u"領収書"_s, u"契約書"_s, u"注文書"_s, u"その他"_s}));
        QCOMPARE(values, QList<qint64>({0, 1, 2, 3, 4, 99}));
        // Pins the exact character, since U+FF0D is easily mistaken for a hyphen or a minus sign
        // in source text.
        QCOMPARE(labels.first().at(0).unicode(), char16_t(0xFF0D));
    }
};

QTEST_GUILESS_MAIN(TestCodeLists)
#include "tst_code_lists.moc"
