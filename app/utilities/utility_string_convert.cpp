/*
 * Rewrites half-width kana, ASCII letters, digits and "-" as full-width characters in two passes,
 * the kana pass feeding the alphanumeric one. The kana pass looks up each letter together with its
 * sound marks in a table built on first use; the other pass shifts code points. Characters that
 * neither pass recognises are copied as they are.
 */
#include "utility_string_convert.h"

#include <QHash>

namespace hozonix {

namespace {

constexpr char16_t voicedMark = u'\uFF9E';
constexpr char16_t semiVoicedMark = u'\uFF9F';

// The range includes both sound marks, so a mark without a letter before it also reaches the table
// lookup, finds no key and is kept.
bool isHalfWidthKana(char16_t c)
{
    return c >= u'\uFF66' && c <= semiVoicedMark;
}

void addPairs(QHash<QString, QChar> &map, QStringView keys, QStringView values, QStringView suffix = {})
{
    // Keys and values pair up by index, one UTF-16 unit each, so a row edited on one side only
    // would shift or overrun the pairs.
    Q_ASSERT(keys.size() == values.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        map.insert(keys.mid(i, 1).toString() + suffix.toString(), values[i]);
}

// Keys are one half-width letter, optionally followed by one sound mark.
const QHash<QString, QChar> &kanaMap()
{
    static const QHash<QString, QChar> map = [] {
        QHash<QString, QChar> m;
        addPairs(m, u"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝ",
                 u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン");
        // The suffix makes two-unit keys: "ｶ" plus "ﾞ" maps to the single character "ガ".
        addPairs(m, u"ｳｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ", u"ヴガギグゲゴザジズゼゾダヂヅデドバビブベボ", u"ﾞ");
        addPairs(m, u"ﾊﾋﾌﾍﾎ", u"パピプペポ", u"ﾟ");
        addPairs(m, u"ｧｨｩｪｫｯｬｭｮｰ", u"ァィゥェォッャュョー");
        return m;
    }();
    return map;
}

} // namespace

QString UtilityStringConvert::convertText(const QString &text)
{
    return getFullWidthAlphanumericCharacters(getFullWidthKana(text));
}

QString UtilityStringConvert::getFullWidthKana(const QString &text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isHalfWidthKana(text[i].unicode())) {
            result += text[i++];
            continue;
        }
        // One letter, then at most one voiced and at most one semi-voiced mark, as long as possible.
        qsizetype end = i + 1;
        if (end < text.size() && text[end] == voicedMark)
            ++end;
        if (end < text.size() && text[end] == semiVoicedMark)
            ++end;
        const QString run = text.mid(i, end - i);
        const auto found = kanaMap().constFind(run);
        if (found != kanaMap().cend())
            result += *found;
        else
            result += run;
        i = end;
    }
    return result;
}

QString UtilityStringConvert::getFullWidthAlphanumericCharacters(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        // ASCII and its full-width forms lie a constant 0xFEE0 apart: "A" U+0041 becomes U+FF21.
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-')
            c = QChar(char16_t(u + 0xFEE0));
    }
    return result;
}

} // namespace hozonix
