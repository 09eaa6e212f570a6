#include "document_suggestions.h"

#include "document_text.h"
#include "domain/values/base/integer_kinds.h"
#include "utilities/clock.h"
#include "utilities/utility_string_convert.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The lines of the text in half-width forms (digits, letters, "¥", "(株)"), as the patterns read them.
// OCR puts a space after a thousands comma now and then, and reads one as a full stop.
QStringList foldedLines(const QString &canonical)
{
    static const QRegularExpression spacedComma(u"(\\d),\\s+(\\d{3})(?!\\d)"_s);
    static const QRegularExpression stopForComma(u"([¥\\\\]\\s*\\d{1,3})\\.(\\d{3})(?![\\d.])"_s);
    QString folded = canonical;
    folded.replace(spacedComma, u"\\1,\\2"_s);
    folded.replace(stopForComma, u"\\1,\\2"_s);
    return folded.split(u'\n');
}

bool containsAny(const QString &line, const QStringList &words)
{
    for (const QString &word : words) {
        if (line.contains(word))
            return true;
    }
    return false;
}

// ---- the date ----

const QStringList issueWords { u"発行"_s, u"請求日"_s, u"日付"_s, u"取引日"_s, u"領収日"_s, u"作成日"_s,
    u"お買上"_s, u"ご利用日"_s };
// Dates of the order's other steps: the trading date of a delivery note, but never before an issue date.
const QStringList stepDateWords { u"納品日"_s, u"注文日"_s, u"受注日"_s, u"受付日"_s, u"出荷日"_s };
const QStringList otherDateWords { u"期限"_s, u"期日"_s, u"支払日"_s, u"振込日"_s, u"お支払"_s, u"期間"_s,
    u"有効"_s, u"締日"_s, u"~"_s, u"〜"_s, u"から"_s, u"まで"_s, u"生年"_s };

struct DatePattern
{
    QRegularExpression expression;
    int eraStart; // the year before year 1 of the era; 0 for a western year
};

const QList<DatePattern> &datePatterns()
{
    static const QList<DatePattern> patterns {
        { QRegularExpression(u"(?<!\\d)(\\d{4})\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*日"_s), 0 },
        { QRegularExpression(u"(?<![\\d.])(\\d{4})\\s*[/.\\-]\\s*(\\d{1,2})\\s*[/.\\-]\\s*(\\d{1,2})(?![\\d])"_s), 0 },
        // OCR reads "令" as a look-alike now and then.
        { QRegularExpression(u"[令今合冷信久][和利私]\\s*(\\d{1,2}|元)\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*日"_s), 2018 },
        { QRegularExpression(u"(?<![A-Za-z])R\\s*(\\d{1,2})\\s*[./\\-]\\s*(\\d{1,2})\\s*[./\\-]\\s*(\\d{1,2})(?!\\d)"_s), 2018 },
        { QRegularExpression(u"平成\\s*(\\d{1,2}|元)\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*日"_s), 1988 },
    };
    return patterns;
}

// A document is dated when it is registered or before, within the years it must be kept: a date
// more than a month ahead or more than ten years back is a misreading or another kind of date.
bool plausibleDate(const QDate &date)
{
    const QDate today = Clock::now().date();
    return date.isValid() && date <= today.addMonths(1) && date >= today.addYears(-10);
}

std::optional<QDate> suggestedDate(const QStringList &lines)
{
    std::optional<QDate> best;
    int bestScore = std::numeric_limits<int>::min();
    QSet<QDate> tied;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString &line = lines[index];
        const QString before = index > 0 ? lines[index - 1] : QString();
        for (const DatePattern &pattern : datePatterns()) {
            auto matches = pattern.expression.globalMatch(line);
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                const int year = match.captured(1) == u"元"_s ? 1 : match.captured(1).toInt();
                const QDate date(pattern.eraStart + year, match.captured(2).toInt(), match.captured(3).toInt());
                if (!plausibleDate(date))
                    continue;
                // The words just before the date on its line say what it is; a label on the line
                // above counts for a date alone on its line.
                const QString label = line.left(match.capturedStart());
                int score = 0;
                const auto labelled = [&](const QStringList &words) {
                    return containsAny(label, words) || (label.trimmed().isEmpty() && containsAny(before, words));
                };
                if (labelled(issueWords))
                    score += 10;
                else if (labelled(stepDateWords))
                    score += 3;
                if (containsAny(line, otherDateWords))
                    score -= 20;
                if (score > bestScore) {
                    best = date;
                    bestScore = score;
                    tied = { date };
                } else if (score == bestScore) {
                    tied.insert(date);
                }
            }
        }
    }
    // A page of many dates none of which is labelled (a statement, a schedule) has no one date.
    if (bestScore <= 0 && tied.size() > 3)
        return std::nullopt;
    return best;
}

// ---- the amount ----

const QStringList totalWords { u"ご請求金額"_s, u"御請求金額"_s, u"請求金額"_s, u"ご請求額"_s, u"請求額"_s,
    u"合計金額"_s, u"お支払金額"_s, u"お支払い金額"_s, u"支払金額"_s, u"領収金額"_s, u"税込合計"_s,
    u"総合計"_s, u"総額"_s, u"お会計"_s };
const QStringList partWords { u"小計"_s, u"税抜"_s, u"消費税"_s, u"税額"_s, u"内税"_s, u"うち税"_s, u"内消費税"_s,
    u"対象"_s, u"値引"_s, u"お預り"_s, u"お預かり"_s, u"お釣"_s, u"おつり"_s, u"単価"_s, u"数量"_s };

struct AmountCandidate
{
    qint64 value = 0;
    int score = 0;
};

// Numbers that are amounts: "¥12,000", "12,000円", "12000"; not digits of a date, a phone number,
// a postal code or a registration number.
const QRegularExpression &amountExpression()
{
    static const QRegularExpression expression(
        u"(?<![\\d,.\\-/:A-Za-z])(¥|\\\\)?\\s*(\\d{1,3}(?:,\\d{3})+|\\d{1,10})(?![\\d,/:]|-\\d|\\.\\d)\\s*(円)?(?![\\d])"_s);
    return expression;
}

QList<AmountCandidate> amountsOnLine(const QString &line, int lineScore)
{
    QList<AmountCandidate> found;
    auto matches = amountExpression().globalMatch(line);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const bool marked = match.capturedLength(1) > 0 || match.capturedLength(3) > 0;
        const QString digits = match.captured(2).remove(u',');
        // A bare number needs a label to be taken for the total (it may be a count or a number).
        if (!marked && lineScore <= 0)
            continue;
        const QString after = line.mid(match.capturedEnd(), 1);
        if (after == u"%"_s || after == u"年"_s || after == u"月"_s || after == u"日"_s || after == u"点"_s
            || after == u"個"_s)
            continue;
        found.append({ digits.toLongLong(), lineScore + (marked ? 3 : 0) });
    }
    return found;
}

int amountLineScore(const QString &line)
{
    int score = 0;
    if (containsAny(line, totalWords))
        score += 20;
    else if (line.contains(u"合計"_s) || line.contains(u"合 計"_s))
        score += 12;
    if (line.contains(u"税込"_s))
        score += 6;
    // "金額 ¥12,000-" on a receipt; the same word heads the amount column of an invoice's table,
    // where no amount stands beside it.
    if (score == 0 && (line.contains(u"金額"_s) || line.contains(u"領収"_s)))
        score += 10;
    if (containsAny(line, partWords) && !containsAny(line, totalWords) && !line.contains(u"合計"_s))
        score -= 25;
    return score;
}

// A register receipt read column by column puts its labels apart from its amounts; but what was
// paid is the total and the change together, and the total comes first.
std::optional<qint64> totalOfPaidAndChange(const QStringList &lines)
{
    QList<qint64> amounts;
    for (const QString &line : lines) {
        if (amountLineScore(line) < 0)
            continue; // a subtotal and its tax add up to the total too
        for (const AmountCandidate &candidate : amountsOnLine(line, 0))
            amounts.append(candidate.value);
    }
    for (qsizetype total = 0; total < amounts.size(); ++total) {
        for (qsizetype change = total + 1; change < amounts.size(); ++change) {
            if (amounts[total] > 0 && amounts[change] > 0 && amounts.contains(amounts[total] + amounts[change]))
                return amounts[total];
        }
    }
    return std::nullopt;
}

// The first amount after `word` on line `index`, or on the next line when the word ends its line
// (a register receipt read in columns).
std::optional<qint64> amountAfter(const QStringList &lines, qsizetype index, const QString &word)
{
    const qsizetype at = lines[index].indexOf(word);
    if (at < 0)
        return std::nullopt;
    QList<AmountCandidate> found = amountsOnLine(lines[index].mid(at + word.size()), 1);
    if (found.isEmpty() && index + 1 < lines.size())
        found = amountsOnLine(lines[index + 1], 1);
    if (found.isEmpty() || found.first().value <= 0)
        return std::nullopt;
    return found.first().value;
}

// What the total must be where the page gives its subtotal and the tax on it: the subtotal plus
// each tax rate's tax, or plus all of them (an 8 % and a 10 % breakdown). Tax included in the
// subtotal ("内消費税") adds nothing.
QList<qint64> subtotalPlusTax(const QStringList &lines)
{
    std::optional<qint64> subtotal;
    QList<qint64> taxes;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        for (const QString &word : { u"小計"_s, u"税抜金額"_s, u"税抜額"_s }) {
            if (!subtotal)
                subtotal = amountAfter(lines, index, word);
        }
        if (containsAny(lines[index], { u"内税"_s, u"内消費税"_s, u"うち税"_s, u"うち消費税"_s, u"(内"_s }))
            continue;
        for (const QString &word : { u"消費税"_s, u"税額"_s }) {
            if (const std::optional<qint64> tax = amountAfter(lines, index, word)) {
                taxes.append(*tax);
                break;
            }
        }
    }
    QList<qint64> totals;
    if (!subtotal || taxes.isEmpty())
        return totals;
    qint64 allTaxes = 0;
    for (const qint64 tax : std::as_const(taxes)) {
        totals.append(*subtotal + tax);
        allTaxes += tax;
    }
    totals.append(*subtotal + allTaxes);
    return totals;
}

// The part of a total line from its last label on: a line can join a table's row with the total
// beside it ("消耗品 1 8,700 8,700 税込合計 ¥25,800").
QString fromLabel(const QString &line)
{
    qsizetype at = -1;
    for (const QString &word : totalWords + QStringList { u"合計"_s, u"合 計"_s, u"金額"_s })
        at = std::max(at, line.lastIndexOf(word));
    return at > 0 ? line.mid(at) : line;
}

std::optional<qint64> suggestedAmount(const QStringList &lines)
{
    std::optional<AmountCandidate> best;
    QSet<qint64> tied;
    const auto consider = [&](const AmountCandidate &candidate) {
        if (!best || candidate.score > best->score)
            tied = { candidate.value };
        else if (candidate.score == best->score)
            tied.insert(candidate.value);
        if (!best || candidate.score > best->score || (candidate.score == best->score && candidate.value > best->value))
            best = candidate;
    };
    // An amount that is the subtotal plus its tax is the total, labelled or not (OCR garbles labels),
    // unless a stronger label names another (a discount, a withholding).
    const QList<qint64> sums = subtotalPlusTax(lines);
    if (!sums.isEmpty()) {
        for (const QString &line : lines) {
            const int score = amountLineScore(line);
            if (score < 0)
                continue;
            for (const AmountCandidate &candidate : amountsOnLine(line, std::max(score, 1))) {
                if (sums.contains(candidate.value))
                    consider({ candidate.value, candidate.score + 15 });
            }
        }
    }
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int score = amountLineScore(lines[index]);
        QList<AmountCandidate> found = amountsOnLine(score > 0 ? fromLabel(lines[index]) : lines[index], score);
        // A label alone on its line gives its score to the amount on the next line.
        if (found.isEmpty() && score > 0 && index + 1 < lines.size())
            found = amountsOnLine(lines[index + 1], score - 2 + std::min(0, amountLineScore(lines[index + 1])));
        // Of the amounts a total line names, the first is the total ("合計 ¥11,000 (内消費税 ¥1,000)").
        for (const AmountCandidate &candidate : std::as_const(found)) {
            if (candidate.value <= 0)
                continue;
            consider(candidate);
            if (score > 0)
                break;
        }
    }
    const bool labelled = best && best->score >= 10;
    if (!labelled && containsAny(lines.join(u'\n'), { u"お預"_s, u"預り"_s, u"お釣"_s, u"釣銭"_s, u"おつり"_s })) {
        if (const std::optional<qint64> total = totalOfPaidAndChange(lines))
            return total;
    }
    // Many amounts and no label among them: the largest is a guess.
    const bool guessed = best && best->score < 10 && tied.size() > 5;
    if (!best || guessed || best->score < 0 || best->value <= 0 || best->value > Money::maximum)
        return std::nullopt;
    return best->value;
}

// ---- the supplier ----

// The words that make a name a company's, in either width of brackets.
const QString companyWords = u"株式会社|有限会社|合同会社|合資会社|[（(][株有同][）)]"_s;

const QRegularExpression &companyExpression()
{
    static const QRegularExpression expression(u"[^\\s:：\\d.,\\-]*(?:"_s % companyWords % u")[^\\s:：]*"_s);
    return expression;
}

const QStringList addresseeWords { u"御中"_s, u"様"_s, u"殿"_s, u"宛"_s };
// What follows the issuer's name: its address, telephone and registration number.
const QStringList issuerDetailWords { u"〒"_s, u"TEL"_s, u"Tel"_s, u"電話"_s, u"登録番号"_s, u"住所"_s, u"FAX"_s };

// A name or a page in the form remembered names are stored in (full width), without spaces, with
// each pair of characters that OCR takes for one another folded into one of them.
QString comparable(const QString &text)
{
    static const QHash<QChar, QChar> lookAlikes = [] {
        QHash<QChar, QChar> folded;
        const QString pairs = u"工エ口ロ力カ夕タ卜ト二ニ八ハ一ー－ー―ーへヘぺペべベＯ０ｏ０Ｉ１ｌ１ｉ１"
                              "ァアィイゥウェエォオッツャヤュユョヨヵカヶケ"_s;
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
            folded.insert(pairs[i], pairs[i + 1]);
        return folded;
    }();
    QString result;
    for (const QChar c : UtilityStringConvert::convertText(text)) {
        if (!c.isSpace())
            result += lookAlikes.value(c, c);
    }
    return result;
}

// The fewest edits that turn `name` into some stretch of `page` (Sellers' algorithm), stopping
// early once every stretch needs more than `limit`.
int editsToFind(const QString &name, const QString &page, int limit)
{
    QList<int> column(name.size() + 1);
    for (qsizetype i = 0; i <= name.size(); ++i)
        column[i] = int(i);
    int best = column.last();
    for (const QChar c : page) {
        int diagonal = 0; // a match may start anywhere on the page
        column[0] = 0;
        for (qsizetype i = 1; i <= name.size(); ++i) {
            const int above = column[i];
            column[i] = std::min({diagonal + (name[i - 1] == c ? 0 : 1), above + 1, column[i - 1] + 1});
            diagonal = above;
        }
        best = std::min(best, column.last());
        if (best == 0)
            break;
    }
    return best <= limit ? best : limit + 1;
}

// A name's own part, without the company word, decides how many slips it can take: a few
// characters take none, or every "株式会社山田…" would be every other.
int slipsAllowed(const QString &comparableName)
{
    static const QRegularExpression companyWord(companyWords);
    const qsizetype own = QString(comparableName).remove(companyWord).size();
    return own >= 12 ? 2 : own >= 6 ? 1 : 0;
}

// A remembered supplier whose name stands on the page: exactly (look-alikes and width aside), or
// else with as few slips as its length allows. The remembered spelling is what is suggested.
std::optional<QString> knownSupplierIn(const QString &canonical, const QStringList &knownSuppliers)
{
    const QString page = comparable(canonical);
    // A name with more characters missing from the page than it may slip cannot stand on it; most
    // names are set aside by this before the slower search.
    QSet<QChar> onPage;
    for (const QChar c : page)
        onPage.insert(c);
    const auto tooFewOnPage = [&](const QString &name, int allowed) {
        int missing = 0;
        for (const QChar c : name)
            missing += onPage.contains(c) ? 0 : 1;
        return missing > allowed;
    };
    std::optional<QString> exact;
    std::optional<QString> nearest;
    int nearestEdits = std::numeric_limits<int>::max();
    for (const QString &name : knownSuppliers) {
        const QString compact = comparable(name);
        if (compact.size() < 2)
            continue;
        if (page.contains(compact)) {
            if (!exact || name.size() > exact->size())
                exact = name;
            continue;
        }
        const int allowed = slipsAllowed(compact);
        if (exact || allowed == 0 || tooFewOnPage(compact, allowed))
            continue;
        const int edits = editsToFind(compact, page, allowed);
        if (edits <= allowed && (edits < nearestEdits || (edits == nearestEdits && name.size() > nearest->size()))) {
            nearest = name;
            nearestEdits = edits;
        }
    }
    return exact ? exact : nearest;
}

// A kana or kanji: Japanese is written without spaces between its words.
const QString japaneseLetter = u"[\\p{Han}\\p{Hiragana}\\p{Katakana}]"_s;

// The parts of a line: a line can join both columns of a page ("…御中 株式会社…", "…申し上げます。
// 田中一郎", "内訳 ベーカリー…"), so it is cut after an addressee word and a full stop, and at a
// space before Japanese (Japanese is written without spaces; a column gap stays one).
QStringList segmentsOf(const QString &line)
{
    static const QRegularExpression boundary(u"(?<=御中|様|殿|宛|。)|\\s(?=\\S*"_s % japaneseLetter % u")"_s);
    QStringList segments;
    for (const QString &segment : line.split(boundary)) {
        if (!segment.trimmed().isEmpty())
            segments.append(segment.trimmed());
    }
    return segments;
}

// A segment that names the addressee: "…御中", "…様", or a name with the word alone after it.
bool namesAddressee(const QString &segment, const QString &next)
{
    return containsAny(segment, addresseeWords) || addresseeWords.contains(next);
}

// What the issuer's address, telephone or registration number within a few lines below adds to a
// name, the more the closer: they follow the issuer's name; the addressee's block seldom has them.
int issuerDetailsBelow(const QStringList &lines, qsizetype index)
{
    for (qsizetype below = index + 1; below < std::min(lines.size(), index + 4); ++below) {
        if (containsAny(lines[below], issuerDetailWords))
            return 13 - int(below - index);
    }
    return 0;
}

// The name of a shop or a sole trader: a line of its own, without a company word, that is not a
// title, a label, an address or a greeting. `detailsBelow` says that the issuer's details follow it;
// otherwise only a name with a shop's word is taken ("…堂", "…亭", "喫茶…", "…書店").
std::optional<QString> shopNameOn(const QString &line, bool detailsBelow)
{
    static const QRegularExpression shopWord(
        u"堂|亭|屋|店|書房|喫茶|食堂|薬局|工房|商会|商事|商店|事務所|製作所|珈琲|カフェ|ベーカリー|本舗|ストア|ショップ"
        "|クリニック|医院|(?i:cafe|store|shop)"_s);
    static const QRegularExpression notAName(
        u"\\d.*\\d.*\\d|[:：¥\\\\@#%*=]|書$|請求|領収|納品|見積|明細|注文|合計|小計|金額|消費税|税込|税抜|日付|発行|番号|レシート"
        "|ありがとう|ございま|いたしま|ました|として|但し|上記|下記|お買|お客|様|御中|殿|宛|〒|TEL|Tel|FAX|電話|住所|http|www"
        "|[都道府県][^\\s]*[市区町村郡]|[市区町村]\\S*\\d"_s);
    static const QRegularExpression japanese(japaneseLetter);
    // OCR's stray quotes and dots at the ends of a name are no part of it.
    static const QRegularExpression strayEnds(u"^[^\\p{L}\\p{N}]+|[^\\p{L}\\p{N})）]+$"_s);
    const QString name = line.simplified().remove(strayEnds);
    if (name.size() < 2 || name.size() > 30 || name.contains(notAName) || name.count(japanese) < 2)
        return std::nullopt;
    if (!detailsBelow && !name.contains(shopWord))
        return std::nullopt;
    return name;
}

// The issuer: a company name, or the name of a shop or a person, that is not the addressee's;
// the one with the issuer's details below it first, a company name before a shop's, the first
// on the page of equals.
std::optional<QString> issuerIn(const QStringList &lines)
{
    std::optional<QString> best;
    int bestScore = 0;
    const auto consider = [&](const QString &name, int score) {
        if (!best || score > bestScore) {
            best = name;
            bestScore = score;
        }
    };
    // A shop's branch on the line below its name ("駅前店") is not the shop.
    static const QRegularExpression branch(u"^\\S{1,8}(?:店|支店|営業所)$"_s);
    bool nameAbove = false;
    bool detailsOnPage = false;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const bool branchBelowName = nameAbove && lines[index].contains(branch);
        nameAbove = false;
        detailsOnPage = detailsOnPage || containsAny(lines[index], issuerDetailWords);
        const int detailsBelow = issuerDetailsBelow(lines, index);
        const QStringList segments = segmentsOf(lines[index]);
        for (qsizetype part = 0; part < segments.size(); ++part) {
            const QString next = part + 1 < segments.size() ? segments[part + 1]
                                 : index + 1 < lines.size() ? lines[index + 1].trimmed() : QString();
            if (namesAddressee(segments[part], next))
                continue;
            const QRegularExpressionMatch match = companyExpression().match(segments[part]);
            if (match.hasMatch() && match.capturedLength() > 2) {
                consider(match.captured().left(100), detailsBelow + 5);
                nameAbove = true;
            } else if (const std::optional<QString> shop = shopNameOn(segments[part], detailsBelow > 0);
                       shop && !branchBelowName) {
                consider(shop->left(100), detailsBelow);
                nameAbove = true;
            }
        }
    }
    // Where the page shows the issuer's details, a name that they do not follow is the addressee's
    // or a misread one.
    if (detailsOnPage && bestScore < 10)
        return std::nullopt;
    return best;
}


} // namespace

DocumentSuggestions DocumentSuggestions::fromText(const QString &text, const QStringList &knownSuppliers,
                                                  const std::optional<LearnedSupplier> &learned)
{
    const QString canonical = document_text::canonical(text);
    const QStringList lines = foldedLines(canonical);
    DocumentSuggestions suggestions;
    suggestions.tradingDate = suggestedDate(lines);
    suggestions.amount = suggestedAmount(lines);
    if (learned) {
        suggestions.supplier = learned->name;
        suggestions.supplierReason = learned->reason;
    } else {
        suggestions.supplier = knownSupplierIn(canonical, knownSuppliers);
    }
    if (!suggestions.supplier)
        suggestions.supplier = issuerIn(lines);
    suggestions.registrationNumber = supplier_clues::registrationNumberIn(text);
    return suggestions;
}

} // namespace hozonix
