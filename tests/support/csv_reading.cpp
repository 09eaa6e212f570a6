/*
 * Has python3 parse a CSV file and print it as JSON, then turns that JSON into rows of strings.
 */
#include "csv_reading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace hozonix::test {

QList<QStringList> readCsvByPython(const QString &path)
{
    QProcess python;
    // The path is passed as an argument, so quotes in it cannot break the script. newline=''
    // leaves line breaks inside quoted cells to the csv module.
    python.start(u"python3"_s, {u"-c"_s, u"import csv, json, sys\n"
                                         "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                         "    print(json.dumps(list(csv.reader(f))))"_s,
                                path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {{u"python3 failed: "_s + QString::fromUtf8(python.readAllStandardError())}};
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells.append(cell.toString());
        rows.append(cells);
    }
    return rows;
}

} // namespace hozonix::test
