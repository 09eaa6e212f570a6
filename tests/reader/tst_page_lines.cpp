/*
 * Checks how page_lines::text puts words with their rectangles together into lines, top to bottom
 * and left to right. The words come in any order; a wide gap is expected as three spaces, a narrow
 * one as one.
 */
#include "page_lines.h"

#include <QTest>

using namespace hozonix;
using namespace Qt::StringLiterals;

using Words = QList<page_lines::Word>;
// Lets QTest carry the list as a data column.
Q_DECLARE_METATYPE(Words)

class TestPageLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void piecesAreJoinedIntoTheLinesTheyStandOn_data()
    {
        QTest::addColumn<Words>("words");
        QTest::addColumn<double>("slope");
        QTest::addColumn<QString>("text");
        QTest::newRow("a label and its amount far to the right, found apart")
            << Words { { u"¥218"_s, QRect(900, 402, 80, 30) }, { u"合計"_s, QRect(100, 400, 60, 30) },
                       { u"小計"_s, QRect(100, 350, 60, 30) }, { u"¥200"_s, QRect(900, 351, 80, 30) } }
            << 0.0 << u"小計   ¥200\n合計   ¥218"_s;
        // The amount stands 800 to the right, and 800 × 0.05 = 40 is just how much lower it is
        // than 合計 (400 to 440). By height alone, ¥200 at 400 would fall in with 合計.
        QTest::newRow("a page photographed askew keeps its lines")
            << Words { { u"合計"_s, QRect(100, 400, 60, 30) }, { u"¥218"_s, QRect(900, 440, 80, 30) },
                       { u"小計"_s, QRect(100, 360, 60, 30) }, { u"¥200"_s, QRect(900, 400, 80, 30) } }
            << 0.05 << u"小計   ¥200\n合計   ¥218"_s;
        QTest::newRow("close neighbours joined by one space, lines close together kept apart")
            << Words { { u"TEL"_s, QRect(100, 100, 40, 20) }, { u"03-1234-5678"_s, QRect(150, 100, 160, 20) },
                       { u"FAX"_s, QRect(100, 125, 40, 20) } }
            << 0.0 << u"TEL 03-1234-5678\nFAX"_s;
        // 山田 lies within the width of 株式会社 and only 2 lower, yet gets its own line; the blank word
        // and the one without a rectangle vanish.
        QTest::newRow("overlapping pieces and empty ones")
            << Words { { u"株式会社"_s, QRect(100, 100, 200, 30) }, { u"山田"_s, QRect(120, 102, 100, 30) },
                       { u" "_s, QRect(400, 100, 10, 30) }, { u"空"_s, QRect() } }
            << 0.0 << u"株式会社\n山田"_s;
        QTest::newRow("nothing") << Words {} << 0.0 << QString();
    }

    void piecesAreJoinedIntoTheLinesTheyStandOn()
    {
        QFETCH(Words, words);
        QFETCH(double, slope);
        QFETCH(QString, text);
        QCOMPARE(page_lines::text(words, slope), text);
    }
};

QTEST_GUILESS_MAIN(TestPageLines)
#include "tst_page_lines.moc"
