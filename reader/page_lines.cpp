#include "page_lines.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix::page_lines {

namespace {

struct Line
{
    QList<Word> words;

    const Word &last() const { return words.constLast(); }
    int top() const
    {
        int top = words.constFirst().box.top();
        for (const Word &word : words)
            top = std::min(top, word.box.top());
        return top;
    }
};

// How far `word`, to the right of the line's last word, sits from where the line would run on a
// page askew by `slope`, in word heights: 0 on the line, 1 a whole word height above or below it.
double verticalDrift(const Line &line, const Word &word, double slope)
{
    const QRect &before = line.last().box;
    const double height = std::max({ before.height(), word.box.height(), 1 });
    const double expected = before.center().y() + slope * (word.box.center().x() - before.center().x());
    return std::abs(expected - word.box.center().y()) / height;
}

} // namespace

QString text(QList<Word> words, double slope)
{
    words.removeIf([](const Word &word) { return word.text.trimmed().isEmpty() || word.box.isEmpty(); });
    std::sort(words.begin(), words.end(), [](const Word &a, const Word &b) { return a.box.left() < b.box.left(); });
    QList<Line> lines;
    for (const Word &word : std::as_const(words)) {
        // The line whose last word ends before this one starts and stands level with it.
        Line *best = nullptr;
        double bestDrift = 0.45;
        for (Line &line : lines) {
            const int overlap = line.last().box.right() - word.box.left();
            if (overlap > line.last().box.width() / 2)
                continue;
            const double drift = verticalDrift(line, word, slope);
            if (drift < bestDrift) {
                best = &line;
                bestDrift = drift;
            }
        }
        if (best)
            best->words.append(word);
        else
            lines.append({ { word } });
    }
    std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.top() < b.top(); });
    QStringList result;
    for (const Line &line : std::as_const(lines)) {
        QString joined = line.words.constFirst().text;
        for (qsizetype i = 1; i < line.words.size(); ++i) {
            const QRect &before = line.words[i - 1].box;
            const QRect &box = line.words[i].box;
            const int height = std::max(before.height(), box.height());
            joined += (box.left() - before.right() > 3 * height ? u"   "_s : u" "_s) + line.words[i].text;
        }
        result.append(joined);
    }
    return result.join(u'\n');
}

} // namespace hozonix::page_lines
