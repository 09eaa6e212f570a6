#include "document_text.h"

#include "utilities/utility_string_convert.h"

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
            if (!betweenJapanese)
                joined += u' ';
            i = end - 1;
            continue;
        }
        joined += line[i];
    }
    return joined;
}

} // namespace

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
    return UtilityStringConvert::convertText(tidy(text));
}

} // namespace hozonix::document_text
