#include "utilities/utility_string_convert.h"

#include <QTest>

using namespace hozonix;
using namespace Qt::StringLiterals;

class TestStringConvert : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void convertText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("voiced and small") << u"ｶﾞｯｺｳ"_s << u"ガッコウ"_s;
        QTest::newRow("semi-voiced and long vowel") << u"ﾊﾟｰﾃｨｰ"_s << u"パーティー"_s;
        QTest::newRow("vu") << u"ｳﾞｧｲｵﾘﾝ"_s << u"ヴァイオリン"_s;
        QTest::newRow("company name") << u"ｶﾌﾞｼｷｶﾞｲｼｬ"_s << u"カブシキガイシャ"_s;
        QTest::newRow("letters, digits, hyphen; space stays") << u"ABC-123 xyz"_s << u"ＡＢＣ－１２３ ｘｙｚ"_s;
        QTest::newRow("unlisted pair stays") << u"ｶﾟ"_s << u"ｶﾟ"_s;
        QTest::newRow("letter with both marks stays") << u"ｶﾞﾟ"_s << u"ｶﾞﾟ"_s;
        QTest::newRow("lone mark after kanji stays") << u"株ﾞ"_s << u"株ﾞ"_s;
        QTest::newRow("half-width punctuation stays") << u"｡｢｣､･"_s << u"｡｢｣､･"_s;
        QTest::newRow("mixed") << u"株式会社ABC"_s << u"株式会社ＡＢＣ"_s;
        QTest::newRow("already full width") << u"カブシキガイシャＡＢＣ"_s << u"カブシキガイシャＡＢＣ"_s;
        QTest::newRow("other signs stay") << u"A/B_C.1"_s << u"Ａ/Ｂ_Ｃ.１"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("outside the BMP") << u"a😀ｱ"_s << u"ａ😀ア"_s;
    }

    void convertText()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const QString converted = UtilityStringConvert::convertText(input);
        QCOMPARE(converted, expected);
        QVERIFY(converted.length() <= input.length());
    }
};

QTEST_GUILESS_MAIN(TestStringConvert)
#include "tst_string_convert.moc"
