#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace hozonix::test {

// The rows of a CSV file as Python's csv module reads it (UTF-8 with or without a byte-order
// mark): another reader than the program's, for what it writes. A failure is one row saying so.
QList<QStringList> readCsvByPython(const QString &path);

} // namespace hozonix::test
