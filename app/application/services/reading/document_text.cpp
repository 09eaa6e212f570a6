#include "document_text.h"

#include "utilities/utility_string_convert.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace hozonix::document_text {

namespace {

// Kana, kanji, Japanese punctuation and the full-width forms: text that is written without spaces.
bool isJapanese(QChar c)
{
    const char16_t code = c.unicode();
    return (code >= 0x3000 && code <= 0x30FF) || (code >= 0x3400 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF)
        || (code >= 0xFF01 && code <= 0xFFEF);
}

QString joinJapanese(const QString &line)
{
    QString joined;
    joined.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i].isSpace()) {
            qsizetype end = i;
            while (end < line.size() && line[end].isSpace())
                ++end;
            const bool betweenJapanese = !joined.isEmpty() && end < line.size()
                && (isJapanese(joined.back()) || isJapanese(line[end]));
            // A wide gap parts two columns of the page, which stay apart.
            const bool columnGap = end - i >= 3;
            if (!betweenJapanese || columnGap)
                joined += u' ';
            i = end - 1;
            continue;
        }
        joined += line[i];
    }
    return joined;
}

// The radicals (CJK Radicals Supplement) that fonts draw like these kanji and that Unicode does not
// fold; the Kangxi radicals are folded by NFKC.
const QHash<char16_t, char16_t> &radicalKanji()
{
    static const QHash<char16_t, char16_t> map {
        { 0x2E9F, 0x6BCD }, { 0x2EA0, 0x6C11 }, { 0x2EC4, 0x897F }, { 0x2EC6, 0x89D2 }, { 0x2ED1, 0x9577 },
        { 0x2ED8, 0x9752 }, { 0x2EDD, 0x98DF }, { 0x2EE3, 0x9AA8 }, { 0x2EE4, 0x9B3C }, { 0x2EE8, 0x9EA6 },
        { 0x2EE9, 0x9EC4 }, { 0x2EEB, 0x6589 }, { 0x2EED, 0x6B6F }, { 0x2EEF, 0x7ADC }, { 0x2EF2, 0x4E80 },
    };
    return map;
}

} // namespace

QString canonical(const QString &text)
{
    QString folded = tidy(text).normalized(QString::NormalizationForm_KC);
    for (QChar &c : folded) {
        if (const auto found = radicalKanji().constFind(c.unicode()); found != radicalKanji().constEnd())
            c = QChar(*found);
    }
    return folded;
}

QString tidy(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        const QString joined = joinJapanese(line.trimmed());
        if (!joined.isEmpty())
            lines.append(joined);
    }
    return lines.join(u'\n');
}

QString normalized(const QString &text)
{
    return UtilityStringConvert::convertText(canonical(text));
}

} // namespace hozonix::document_text
