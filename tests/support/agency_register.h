#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace hozonix::test {

// One row of the agency's CSV layout (24 columns), with what the program reads filled in.
struct AgencyRow
{
    QString number;
    QString name = QStringLiteral("株式会社山田商事");
    QString registered = QStringLiteral("2023-10-01");
    QString updated = QStringLiteral("2023-10-01");
    QString cancelled;
    QString expired;
    QString process = QStringLiteral("01");
    QString kind = QStringLiteral("2");
    QString latest = QStringLiteral("1");
    QString kana;
    QString tradeName;
};

// The rows in the agency's CSV layout, one line each.
QByteArray agencyCsv(const QList<AgencyRow> &rows, const QByteArray &lineEnd = "\n");
// That many corporations, "株式会社テスト0" onwards; about 200 bytes each.
QByteArray agencyCsvOfMany(int count);

} // namespace hozonix::test
