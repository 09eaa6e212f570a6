/*
 * Extracts clues to a document's issuer from its text and picks a supplier from earlier choices
 * that share one. in() gathers registration and telephone clues, and registrationNumbersIn() and
 * registrationNumberIn() filter its result. A clue's prefix is the only record of its kind, so
 * building, filtering and wording the reason all depend on the same three constants. The order of
 * the clues is their priority in learned().
 */
#include "supplier_clues.h"

#include "document_text.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace hozonix::supplier_clues {

namespace {

const QString registrationPrefix = u"T"_s;
const QString telephonePrefix = u"TEL"_s;
const QString senderPrefix = u"MAIL:"_s;

// Japanese telephone numbers have ten digits, mobile and IP ones eleven, always with a leading 0;
// they are written with hyphens, brackets or spaces between the groups, which OCR reads as full
// stops now and then.
const QRegularExpression &telephoneExpression()
{
    // The separator between the last two groups is required, so a bare run of digits is no
    // telephone number. The lookarounds keep a match from starting or ending inside a longer
    // number, an amount or a decimal.
    static const QRegularExpression expression(
        u"(?<![\\d,.\\-/])(0\\d{1,4})[\\s\\-.()‐−ー]{0,2}(\\d{1,4})[\\s\\-.()‐−ー]{1,2}(\\d{3,4})(?![\\d,\\-/]|\\.\\d)"_s);
    return expression;
}

} // namespace

QStringList in(const QString &text)
{
    // After its label, OCR's "1" for the "T" is the registration number too.
    static const QRegularExpression registration(
        u"(?<![A-Za-z0-9])T\\s?(\\d{13})(?!\\d)|登録番号[:：\\s]*[T1]\\s?(\\d{13})(?!\\d)"_s);
    const QString canonical = document_text::canonical(text);
    QStringList clues;
    const auto add = [&](const QString &clue) {
        if (!clues.contains(clue))
            clues.append(clue);
    };
    // Hyphens are removed so that a number written in groups still shows 13 digits in a row. This
    // is done on a copy, because the telephone search below needs them as separators.
    auto numbers = registration.globalMatch(QString(canonical).remove(u'-'));
    while (numbers.hasNext()) {
        const QRegularExpressionMatch match = numbers.next();
        add(registrationPrefix % (match.hasCaptured(1) ? match.captured(1) : match.captured(2)));
    }
    auto telephones = telephoneExpression().globalMatch(canonical);
    while (telephones.hasNext()) {
        const QRegularExpressionMatch match = telephones.next();
        const QString digits = match.captured(1) % match.captured(2) % match.captured(3);
        // The expression also fits shorter groups: a date such as 02-12-2024 gives eight digits
        // and is dropped here.
        if (digits.size() == 10 || digits.size() == 11)
            add(telephonePrefix % digits);
    }
    // At most 20 clues are kept. Registration numbers were added first, so telephone numbers are
    // the first to be cut.
    return clues.mid(0, 20);
}

QStringList registrationNumbersIn(const QString &text)
{
    QStringList numbers = in(text);
    // The test is for "TEL" because the registration prefix "T" begins both kinds.
    numbers.removeIf([](const QString &clue) { return clue.startsWith(telephonePrefix); });
    return numbers;
}

std::optional<QString> registrationNumberIn(const QString &text)
{
    const QStringList numbers = registrationNumbersIn(text);
    return numbers.isEmpty() ? std::nullopt : std::optional(numbers.constFirst());
}

QString senderClue(const QString &address)
{
    // Lower case makes one address give one clue however a mail writes it, since learned()
    // compares clues exactly.
    return senderPrefix % address.toLower();
}

bool isSenderClue(const QString &clue)
{
    return clue.startsWith(senderPrefix);
}

QString senderOf(const QString &clue)
{
    return isSenderClue(clue) ? clue.mid(senderPrefix.size()) : QString();
}

std::optional<LearnedSupplier> learned(const QStringList &clues, const QList<ClueChoice> &choices)
{
    for (const QString &clue : clues) {
        // A set, so a supplier chosen many times counts once. If a clue led to A twice, the answer
        // is A; if it led to A and B, the next clue is tried. Choices without a supplier do not
        // count.
        QSet<QString> suppliers;
        for (const ClueChoice &choice : choices) {
            if (choice.clue == clue && !choice.supplier.isEmpty())
                suppliers.insert(choice.supplier);
        }
        if (suppliers.size() != 1)
            continue;
        const QString reason = isSenderClue(clue)             ? u"前回この差出人（%1）のメールで選ばれた取引先"_s.arg(senderOf(clue))
                               : clue.startsWith(telephonePrefix) ? u"前回この電話番号の文書で選ばれた取引先"_s
                                                                  : u"前回この登録番号の文書で選ばれた取引先"_s;
        return LearnedSupplier { *suppliers.constBegin(), reason };
    }
    return std::nullopt;
}

} // namespace hozonix::supplier_clues
