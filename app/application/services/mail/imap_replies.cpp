/*
 * Parses the text of IMAP replies and encodes folder names for commands. Both parsers split the
 * reply into lines, pass over those of other kinds and put each number they use through one range
 * check. A malformed number voids the whole result, so a caller does not act on half a reply.
 */
#include "imap_replies.h"

#include <algorithm>

namespace hozonix::imap_replies {

namespace {

constexpr qint64 largestUid = 0xFFFFFFFFLL;

std::optional<qint64> number(const QByteArray &word)
{
    // Ten digits at most keep toLongLong() from overflowing: 9999999999 still fits and is then
    // refused by the range. The digit test also refuses signs such as "+5".
    if (word.isEmpty() || word.size() > 10 || !std::all_of(word.cbegin(), word.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const qint64 value = word.toLongLong();
    return value >= 1 && value <= largestUid ? std::optional(value) : std::nullopt;
}

QList<QByteArray> lines(const QByteArray &reply)
{
    QList<QByteArray> all = reply.split('\n');
    for (QByteArray &line : all) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return all;
}

} // namespace

std::optional<FolderStatus> status(const QByteArray &reply)
{
    for (const QByteArray &line : lines(reply)) {
        if (!line.startsWith("* STATUS "))
            continue;
        // Searched from the end because the folder's name comes first and may hold parentheses
        // itself, as in "a(b)".
        const qsizetype open = line.lastIndexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            return std::nullopt;
        const QList<QByteArray> words = line.mid(open + 1, close - open - 1).simplified().split(' ');
        // An empty list "()" splits into one empty word, so it is refused here too.
        if (words.size() % 2 != 0)
            return std::nullopt;
        FolderStatus found;
        for (qsizetype at = 0; at + 1 < words.size(); at += 2) {
            const QByteArray name = words[at].toUpper();
            if (name != "UIDVALIDITY" && name != "UIDNEXT")
                continue;
            const std::optional<qint64> value = number(words[at + 1]);
            if (!value)
                return std::nullopt;
            (name == "UIDVALIDITY" ? found.uidValidity : found.uidNext) = *value;
        }
        // A missing UIDNEXT is let through as 0, which the caller must take as unknown.
        if (found.uidValidity == 0)
            return std::nullopt;
        return found;
    }
    return std::nullopt;
}

std::optional<QList<qint64>> search(const QByteArray &reply, qsizetype limit)
{
    QList<qint64> found;
    for (const QByteArray &line : lines(reply)) {
        if (line != "* SEARCH" && !line.startsWith("* SEARCH "))
            continue;
        // A bare "* SEARCH" has 8 characters, so mid(9) is empty and gives one empty word, skipped
        // below: no hits is an empty list, not a failure.
        for (const QByteArray &word : line.mid(9).simplified().split(' ')) {
            if (word.isEmpty())
                continue;
            const std::optional<qint64> value = number(word);
            // The limit counts numbers before duplicates are removed.
            if (!value || found.size() >= limit)
                return std::nullopt;
            found.append(*value);
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

QByteArray folderName(const QString &name)
{
    QByteArray out;
    QByteArray pending; // UTF-16 big-endian of the characters not printable ASCII
    // Ends a run of encoded characters. It must run before each printable character and once after
    // the loop, or the run would be misplaced or lost. "é" is 00 E9, which becomes "&AOk-".
    const auto flush = [&] {
        if (pending.isEmpty())
            return;
        QByteArray base64 = pending.toBase64(QByteArray::OmitTrailingEquals);
        base64.replace('/', ',');
        out += '&' + base64 + '-';
        pending.clear();
    };
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        if (unit >= 0x20 && unit <= 0x7E) {
            flush();
            out += unit == u'&' ? QByteArray("&-") : QByteArray(1, char(unit));
        } else {
            // A character beyond 16 bits arrives as two surrogates, and both are written in turn,
            // as UTF-16 wants.
            pending += char(unit >> 8);
            pending += char(unit & 0xFF);
        }
    }
    flush();
    return out;
}

} // namespace hozonix::imap_replies
