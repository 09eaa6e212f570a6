/*
 * Writes the expected readings as a tab-separated table, a header and then one line per row,
 * replacing an earlier table.
 */
#include "reading_truth.h"

#include <QFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace hozonix::reading_truth {

bool write(const QDir &folder, const QList<Row> &rows)
{
    QFile truth(folder.filePath(u"truth.tsv"_s));
    if (!truth.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&truth);
    out << "name\tlayout\tdate\tamount\tsupplier\tregistration\tallowed_to_fail\n";
    for (const Row &row : rows) {
        out << row.name << '\t' << row.layout << '\t' << row.date.toString(u"yyyy-MM-dd"_s) << '\t' << row.amount
            << '\t' << row.supplier << '\t' << row.registrationNumber << '\t' << (row.allowedToFail ? 1 : 0) << '\n';
    }
    // The stream buffers its text, so a failed write may show only here; the error is read
    // afterwards.
    out.flush();
    return truth.error() == QFileDevice::NoError;
}

} // namespace hozonix::reading_truth
