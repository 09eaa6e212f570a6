/*
 * Writes register rows as CSV text in UTF-8, numbering the lines from 1 and filling some columns
 * with fixed values. agencyCsvOfMany makes up the rows and leaves the writing to agencyCsv.
 */
#include "agency_register.h"

#include "corporate_number.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace hozonix::test {

namespace {

// Quotes a field only if it holds a comma, a quote or a line feed, and doubles the quotes inside:
// a"b becomes "a""b".
QByteArray quotedField(const QString &field)
{
    QByteArray bytes = field.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n'))
        return bytes;
    return '"' + bytes.replace("\"", "\"\"") + '"';
}

} // namespace

QByteArray agencyCsv(const QList<AgencyRow> &rows, const QByteArray &lineEnd)
{
    QByteArray csv;
    int sequence = 0;
    for (const AgencyRow &row : rows) {
        // Starts as 24 empty strings, so columns not set below still keep their place.
        QStringList fields(24);
        fields[0] = QString::number(++sequence);
        fields[1] = row.number;
        fields[2] = row.process;
        fields[3] = u"0"_s;
        fields[4] = row.kind;
        fields[5] = u"1"_s;
        fields[6] = row.latest;
        fields[7] = row.registered;
        fields[8] = row.updated;
        fields[9] = row.cancelled;
        fields[10] = row.expired;
        fields[11] = u"東京都千代田区霞が関３丁目１－１"_s;
        fields[12] = u"13"_s;
        fields[13] = u"101"_s;
        fields[17] = row.kana;
        fields[18] = row.name;
        fields[22] = row.tradeName;
        QByteArrayList line;
        for (const QString &field : fields)
            line.append(quotedField(field));
        csv += line.join(',') + lineEnd;
    }
    return csv;
}

QByteArray agencyCsvOfMany(int count)
{
    QList<AgencyRow> rows;
    for (int i = 0; i < count; ++i)
        rows.append({ .number = corporateRegistrationNumber(QString::number(200000000000LL + i)),
                      .name = u"株式会社テスト%1"_s.arg(i) });
    return agencyCsv(rows);
}

} // namespace hozonix::test
