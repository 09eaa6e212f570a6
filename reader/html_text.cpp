/*
 * Turns HTML into plain text in one forward scan, with no document tree. htmlToText takes the
 * input as comments, tags, hidden content, character references, white space or plain characters,
 * and moves its position past each. Text goes out through one lambda and line breaks through
 * another; they share a pending-space flag, so white space is written only once something follows
 * it on the same line. The helpers above it name the tags, sort them and decode the references.
 */
#include "html_text.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The elements whose content is not shown.
bool isHidden(QStringView tag)
{
    return tag == u"script"_s || tag == u"style"_s || tag == u"head"_s || tag == u"title"_s || tag == u"template"_s;
}

// The elements that start a line of their own.
bool breaksLine(QStringView tag)
{
    static const QStringList blocks { u"br"_s, u"p"_s, u"div"_s, u"tr"_s, u"li"_s, u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s,
        u"h5"_s, u"h6"_s, u"table"_s, u"ul"_s, u"ol"_s, u"blockquote"_s, u"pre"_s, u"hr"_s, u"dt"_s, u"dd"_s,
        u"section"_s, u"article"_s, u"header"_s, u"footer"_s, u"address"_s };
    return blocks.contains(tag);
}

// Takes what stands between "&" and ";". An unknown name gives an empty string, which tells the
// caller to keep the "&" as text.
QString decodeReference(QStringView name)
{
    if (name.startsWith(u'#')) {
        // Both "#x41" (base 16) and "#65" (base 10) give 65, "A".
        bool ok = false;
        const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X') ? name.mid(2).toUInt(&ok, 16)
                                                                                 : name.mid(1).toUInt(&ok, 10);
        // Zero, surrogates and values past U+10FFFF are no characters, and a number too large for
        // uint leaves ok false; each becomes the replacement character.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QString(QChar::ReplacementCharacter);
        const char32_t character = code;
        return QString::fromUcs4(&character, 1);
    }
    static const QHash<QString, QString> named { { u"amp"_s, u"&"_s }, { u"lt"_s, u"<"_s }, { u"gt"_s, u">"_s },
        { u"quot"_s, u"\""_s }, { u"apos"_s, u"'"_s }, { u"nbsp"_s, u" "_s }, { u"yen"_s, u"¥"_s },
        { u"copy"_s, u"©"_s }, { u"reg"_s, u"®"_s }, { u"times"_s, u"×"_s }, { u"divide"_s, u"÷"_s },
        { u"ensp"_s, u" "_s }, { u"emsp"_s, u"　"_s }, { u"thinsp"_s, u" "_s }, { u"hellip"_s, u"…"_s },
        { u"mdash"_s, u"—"_s }, { u"ndash"_s, u"–"_s }, { u"laquo"_s, u"«"_s }, { u"raquo"_s, u"»"_s },
        { u"middot"_s, u"·"_s }, { u"bull"_s, u"•"_s }, { u"euro"_s, u"€"_s } };
    return named.value(name.toString().toLower());
}

// The lower-case name of the tag that starts at `html[from]` ('<'), "/name" for an end tag.
QString tagName(QStringView html, qsizetype from)
{
    // Stops at the first character that is no letter or digit, so "<BR/>" gives "br" and
    // "<!DOCTYPE" an empty name, which matches no tag.
    qsizetype at = from + 1;
    QString name;
    if (at < html.size() && html[at] == u'/') {
        name += u'/';
        ++at;
    }
    while (at < html.size() && (html[at].isLetterOrNumber()))
        name += html[at++].toLower();
    return name;
}

} // namespace

QString htmlToText(QStringView html)
{
    QString text;
    text.reserve(html.size() / 2);
    QString hiddenUntil; // the end tag that ends hidden content
    bool spacePending = false;
    const auto put = [&](QStringView part) {
        if (spacePending && !text.isEmpty() && !text.endsWith(u'\n'))
            text += u' ';
        spacePending = false;
        text += part;
    };
    // Drops a pending space, so no line ends in one, and stops at two newlines: "</p><p>" leaves
    // one blank line however many blocks follow.
    const auto newLine = [&] {
        spacePending = false;
        if (!text.isEmpty() && !text.endsWith(u"\n\n"_s))
            text += u'\n';
    };
    qsizetype at = 0;
    while (at < html.size()) {
        const QChar c = html[at];
        if (c == u'<') {
            if (html.mid(at, 4) == u"<!--"_s) {
                const qsizetype end = html.indexOf(u"-->"_s, at + 4);
                at = end < 0 ? html.size() : end + 3;
                continue;
            }
            const qsizetype end = html.indexOf(u'>', at);
            const QString name = tagName(html, at);
            at = end < 0 ? html.size() : end + 1;
            // Within hidden content only the matching end tag counts; other tags neither break
            // lines nor start another hidden stretch.
            if (!hiddenUntil.isEmpty()) {
                if (name == hiddenUntil)
                    hiddenUntil.clear();
                continue;
            }
            // Start and end tags both break the line, but only a start tag can begin hidden
            // content.
            const QStringView bare = name.startsWith(u'/') ? QStringView(name).mid(1) : QStringView(name);
            if (!name.startsWith(u'/') && isHidden(bare))
                hiddenUntil = u'/' + name;
            else if (breaksLine(bare))
                newLine();
            else if (bare == u"td"_s || bare == u"th"_s)
                spacePending = true;
            continue;
        }
        if (!hiddenUntil.isEmpty()) {
            ++at;
            continue;
        }
        if (c == u'&') {
            const qsizetype end = html.indexOf(u';', at);
            // The limit keeps a stray "&" from pairing with a distant ";". In "A & B; C" the two
            // are close, but " B" is no known name, so the "&" is written and the scan goes on
            // after it.
            if (end > at && end - at <= 12) {
                const QString decoded = decodeReference(html.mid(at + 1, end - at - 1));
                if (!decoded.isEmpty()) {
                    put(decoded);
                    at = end + 1;
                    continue;
                }
            }
            put(u"&");
            ++at;
            continue;
        }
        if (c.isSpace()) {
            spacePending = true;
            ++at;
            continue;
        }
        put(html.mid(at, 1));
        ++at;
    }
    return text.trimmed();
}

} // namespace hozonix
