/*
 * Checks the conversion of half-width katakana, Latin letters, digits and the hyphen to full
 * width, with other characters left alone. One set of rows goes through convertText as whole
 * strings; the other feeds single kana entries to getFullWidthKana. Each test function takes its
 * rows from the function of the same name ending in _data.
 */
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
        // A kana and its mark are two characters that join into one, so five become four here.
        QTest::newRow("voiced and small") << u"ｶﾞｯｺｳ"_s << u"ガッコウ"_s;
        QTest::newRow("semi-voiced and long vowel") << u"ﾊﾟｰﾃｨｰ"_s << u"パーティー"_s;
        QTest::newRow("vu") << u"ｳﾞｧｲｵﾘﾝ"_s << u"ヴァイオリン"_s;
        QTest::newRow("company name") << u"ｶﾌﾞｼｷｶﾞｲｼｬ"_s << u"カブシキガイシャ"_s;
        QTest::newRow("letters, digits, hyphen; space stays") << u"ABC-123 xyz"_s << u"ＡＢＣ－１２３ ｘｙｚ"_s;
        // The kana isn't widened on its own either: a result of カ followed by the mark would fail.
        QTest::newRow("unlisted pair stays") << u"ｶﾟ"_s << u"ｶﾟ"_s;
        // The first two characters would make ガ, but the second mark keeps the whole group
        // unconverted.
        QTest::newRow("letter with both marks stays") << u"ｶﾞﾟ"_s << u"ｶﾞﾟ"_s;
        QTest::newRow("lone mark after kanji stays") << u"株ﾞ"_s << u"株ﾞ"_s;
        QTest::newRow("half-width punctuation stays") << u"｡｢｣､･"_s << u"｡｢｣､･"_s;
        QTest::newRow("mixed") << u"株式会社ABC"_s << u"株式会社ＡＢＣ"_s;
        QTest::newRow("already full width") << u"カブシキガイシャＡＢＣ"_s << u"カブシキガイシャＡＢＣ"_s;
        QTest::newRow("other signs stay") << u"A/B_C.1"_s << u"Ａ/Ｂ_Ｃ.１"_s;
        QTest::newRow("empty") << QString() << QString();
        // The emoji takes two UTF-16 units, and both must come through unchanged and in order.
        QTest::newRow("outside the BMP") << u"a😀ｱ"_s << u"ａ😀ア"_s;
    }

    // Every entry of the kana table, one row each, written from the table itself. Where the table
    // differs from Unicode NFKC: NFKC also joins ﾜﾞ into ヷ and turns a mark that joins nothing (ｶﾟ, a
    // lone ﾞ) into a combining mark; the table keeps those as typed.
    void everyKanaEntry_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Pairs entry i of the list with character i of the string. The half-width side is a list
        // because an entry may be two characters; the full-width side must use single precomposed
        // characters. A forgotten entry shows up as a size mismatch before any row is added.
        const auto rows = [](const QStringList &halves, const QString &fulls) {
            QCOMPARE(halves.size(), fulls.size());
            for (int i = 0; i < halves.size(); ++i)
                QTest::newRow(qPrintable(halves[i])) << halves[i] << QString(fulls[i]);
        };
        rows(u"ｱ ｲ ｳ ｴ ｵ ｶ ｷ ｸ ｹ ｺ ｻ ｼ ｽ ｾ ｿ ﾀ ﾁ ﾂ ﾃ ﾄ ﾅ ﾆ ﾇ ﾈ ﾉ ﾊ ﾋ ﾌ ﾍ ﾎ ﾏ ﾐ ﾑ ﾒ ﾓ ﾔ ﾕ ﾖ ﾗ ﾘ ﾙ ﾚ ﾛ ﾜ ｦ ﾝ"_s.split(u' '),
             u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"_s);
        rows(u"ｳﾞ ｶﾞ ｷﾞ ｸﾞ ｹﾞ ｺﾞ ｻﾞ ｼﾞ ｽﾞ ｾﾞ ｿﾞ ﾀﾞ ﾁﾞ ﾂﾞ ﾃﾞ ﾄﾞ ﾊﾞ ﾋﾞ ﾌﾞ ﾍﾞ ﾎﾞ"_s.split(u' '),
             u"ヴガギグゲゴザジズゼゾダヂヅデドバビブベボ"_s);
        rows(u"ﾊﾟ ﾋﾟ ﾌﾟ ﾍﾟ ﾎﾟ"_s.split(u' '), u"パピプペポ"_s);
        rows(u"ｧ ｨ ｩ ｪ ｫ ｯ ｬ ｭ ｮ ｰ"_s.split(u' '), u"ァィゥェォッャュョー"_s);
        QTest::newRow("ﾜﾞ has no entry") << u"ﾜﾞ"_s << u"ﾜﾞ"_s;
    }
    void everyKanaEntry()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(UtilityStringConvert::getFullWidthKana(input), expected);
    }

    void convertText()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const QString converted = UtilityStringConvert::convertText(input);
        QCOMPARE(converted, expected);
        // Characters map one to one or two to one, so the text never grows: ｳﾞｧｲｵﾘﾝ goes from
        // seven to six.
        QVERIFY(converted.length() <= input.length());
    }
};

QTEST_GUILESS_MAIN(TestStringConvert)
#include "tst_string_convert.moc"
