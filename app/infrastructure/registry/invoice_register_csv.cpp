/*
 * Cuts pushed bytes into CSV records and turns the usable ones into rows for the sink. feed()
 * looks for the end of each record and keeps an unfinished tail in m_carry for the next call;
 * finish() has to follow the last feed(), or a tail without a line break is lost. Both hand whole
 * records to readRecord(), which splits, unquotes and checks them. A broken layout or text raises
 * FormatError through refuse() and ends the reading, while a broken number, date or code only
 * drops the row and adds to m_broken.
 */
#include "invoice_register_csv.h"

#include "utilities/utf8.h"

#include <QDate>

#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The columns this program keeps, by their place in the agency's layout.
enum Column {
    // Places count from zero, so a value is a direct index into the fields that readRecord()
    // fills.
    registratedNumber = 1,
    process = 2,
    kind = 4,
    latest = 6,
    registrationDate = 7,
    updateDate = 8,
    disposalDate = 9,
    expireDate = 10,
    kana = 17,
    name = 18,
    tradeName = 22,
};
// A register row is a few hundred bytes; anything far longer is not one.
constexpr size_t longestRecord = 64 * 1024;

// "2025-03-31" (or "20250331") as 20250331; 0 for an empty field, -1 for a broken one.
int dayOf(std::string_view text)
{
    if (text.empty())
        return 0;
    std::array<char, 8> digits {};
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A dash is skipped only at places 4 and 7 of a ten-character text: "2025-0331" has nine
        // characters and is broken.
        const bool dash = c == '-' && (i == 4 || i == 7) && text.size() == 10;
        if (dash)
            continue;
        if (c < '0' || c > '9' || count == digits.size())
            return -1;
        digits[count++] = c;
    }
    if (count != digits.size())
        return -1;
    const auto number = [&](size_t from, size_t length) {
        int value = 0;
        for (size_t i = from; i < from + length; ++i)
            value = value * 10 + (digits[i] - '0');
        return value;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    if (!QDate::isValid(year, month, day))
        return -1;
    return year * 10000 + month * 100 + day;
}

// "T1234567890123" or the 13 digits alone; 0 for anything else.
qint64 numberOf(std::string_view text)
{
    if (!text.empty() && text.front() == 'T')
        text.remove_prefix(1);
    if (text.size() != 13)
        return 0;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}


// Where the record that starts at `from` ends (its line break), continuing a quote already open;
// nullptr when the piece ends first.
const char *recordEnd(const char *from, const char *end, bool &inQuotes)
{
    // A doubled quote inside a field flips the state twice and so leaves it as it was, even when
    // the piece ends between the two. In "a""b" the state goes open, closed, open, closed, and a
    // line break after it ends the record.
    for (const char *p = from; p < end; ++p) {
        if (*p == '"')
            inQuotes = !inQuotes;
        else if (*p == '\n' && !inQuotes)
            return p;
    }
    return nullptr;
}

} // namespace

InvoiceRegisterCsv::InvoiceRegisterCsv(QString sourceName, RowSink sink)
    : m_sourceName(std::move(sourceName))
    , m_sink(std::move(sink))
{
}

// The message takes its place from m_line, so a record must be counted before this is called:
// readRecord() does so on entry, feed() and finish() for a record that never gets there.
void InvoiceRegisterCsv::refuse(const QString &why) const
{
    throw FormatError(u"%1 は国税庁の公表データ（CSV）として読めません（%2行目：%3）"_s
                          .arg(m_sourceName)
                          .arg(m_line)
                          .arg(why)
                          .toStdString());
}

void InvoiceRegisterCsv::feed(const char *data, qsizetype size)
{
    const char *p = data;
    const char *end = data + size;
    while (p < end) {
        bool inQuotes = m_carryInQuotes;
        const char *stop = recordEnd(p, end, inQuotes);
        if (!stop) {
            m_carry.append(p, size_t(end - p));
            m_carryInQuotes = inQuotes;
            // Without this limit a file with no line breaks, or with a quote left open, would pile
            // up in memory piece by piece.
            if (m_carry.size() > longestRecord) {
                ++m_line;
                refuse(u"行が長すぎます"_s);
            }
            return;
        }
        if (m_carry.empty()) {
            readRecord(std::string_view(p, size_t(stop - p)));
        } else {
            m_carry.append(p, size_t(stop - p));
            // The fields are views into m_carry, so it is cleared only after the row has gone to
            // the sink.
            readRecord(m_carry);
            m_carry.clear();
        }
        m_carryInQuotes = false;
        p = stop + 1;
    }
}

void InvoiceRegisterCsv::finish()
{
    if (m_carryInQuotes) {
        ++m_line;
        refuse(u"引用符が閉じていません"_s);
    }
    if (!m_carry.empty()) {
        const std::string last = std::move(m_carry);
        m_carry.clear();
        readRecord(last);
    }
    if (m_line == 0)
        refuse(u"空のファイルです"_s);
}

void InvoiceRegisterCsv::readRecord(std::string_view record)
{
    ++m_line;
    if (!record.empty() && record.back() == '\r')
        record.remove_suffix(1);
    // A byte order mark left in place would hide an opening quote and keep the header from being
    // recognised.
    if (m_line == 1 && record.substr(0, 3) == "\xEF\xBB\xBF")
        record.remove_prefix(3);
    if (record.empty())
        return;

    std::array<std::string_view, columnCount> fields;
    int count = 0;
    // A row with more fields than the layout is refused before one more is kept.
    const auto requireRoom = [&] {
        if (count == columnCount)
            refuse(u"列の数が%1を超えています"_s.arg(columnCount));
    };
    const auto take = [&](std::string_view field) {
        requireRoom();
        fields[size_t(count++)] = field;
    };
    size_t at = 0;
    for (;;) {
        if (at < record.size() && record[at] == '"') {
            // Checked before m_unquoted is indexed, as a field past the last column has no string
            // there. Each field has its own string, so the views taken earlier stay valid.
            requireRoom();
            std::string &unquoted = m_unquoted[size_t(count)];
            unquoted.clear();
            size_t i = at + 1;
            for (;;) {
                if (i >= record.size())
                    refuse(u"引用符が閉じていません"_s);
                if (record[i] == '"') {
                    if (i + 1 < record.size() && record[i + 1] == '"') {
                        unquoted.push_back('"');
                        i += 2;
                        continue;
                    }
                    break;
                }
                unquoted.push_back(record[i++]);
            }
            take(unquoted);
            at = i + 1;
            if (at < record.size() && record[at] != ',')
                refuse(u"引用符の後に文字があります"_s);
        } else {
            const size_t comma = record.find(',', at);
            take(record.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
            at = comma == std::string_view::npos ? record.size() : comma;
        }
        if (at >= record.size())
            break;
        ++at;
        // A comma at the end of the line closes one more, empty field.
        if (at == record.size()) {
            // "a,b," has three fields: the comma after b is the last character, so the loop would
            // end without the empty third.
            take({});
            break;
        }
    }
    // Tested before the column count, so a header with fewer columns is skipped too.
    if (m_line == 1 && fields[0] == "sequenceNumber")
        return;
    if (count != columnCount)
        refuse(u"列の数が%1ではなく%2です"_s.arg(columnCount).arg(count));
    // This comes before the test for earlier states, so bad text in a row that would be skipped
    // still refuses the file.
    for (const int column : { name, kana, tradeName }) {
        if (!utf8::isValid(fields[size_t(column)]))
            refuse(u"UTF-8 の文字として読めません"_s);
    }
    // Earlier states of a registration come with the newest one in the same file.
    if (fields[latest] == "0")
        return;

    Row row;
    row.number = numberOf(fields[registratedNumber]);
    row.deleted = fields[process] == "99";
    row.kind = fields[kind] == "1" ? 1 : fields[kind] == "2" ? 2 : 0;
    row.registered = dayOf(fields[registrationDate]);
    row.updated = dayOf(fields[updateDate]);
    row.cancelled = dayOf(fields[disposalDate]);
    row.expired = dayOf(fields[expireDate]);
    const bool known = fields[latest] == "1" && (row.deleted || row.kind != 0);
    // dayOf() gives 0 for an empty field and -1 for a broken one. The update date must be present,
    // the cancelling and expiry dates may be empty, and the registration date may be empty only in
    // a deleted row.
    const bool datesRead = row.updated > 0 && row.registered >= 0 && row.cancelled >= 0 && row.expired >= 0
        && (row.deleted || row.registered > 0);
    if (row.number == 0 || !known || !datesRead) {
        ++m_broken;
        return;
    }
    // These views point into the caller's piece, m_carry or m_unquoted and end with this record; a
    // sink that keeps the text must copy it.
    row.name = fields[name];
    row.kana = fields[kana];
    row.tradeName = fields[tradeName];
    m_sink(row);
    ++m_rows;
    m_newestUpdate = std::max(m_newestUpdate, row.updated);
}

} // namespace hozonix
